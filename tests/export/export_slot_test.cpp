// The export slot, the cancel flag and the two progress payloads.
#include <gtest/gtest.h>

#include <stdexcept>

#include "export/cancel_point.h"
#include "export/export_progress.h"
#include "export/export_slot.h"

namespace pelorin {
namespace {

// A slot that starts with no job claimed, so the first claim in each test succeeds.
ExportSlot empty_slot() { return ExportSlot(std::nullopt); }

// Lets an exception unwind while the slot's guard is held and then swallows it, which leaves the
// slot poisoned, as the expected poison text in the test below shows.
void poison(ExportSlot& slot) {
  try {
    auto guard = slot.lock();
    throw std::runtime_error("a holder failed");
  } catch (const std::runtime_error&) {
  }
}

TEST(ExportSlot, OneJobAtATimeUntilReleased) {
  ExportSlot slot = empty_slot();
  auto first = claim_export_slot(slot, "job-1");
  ASSERT_TRUE(first);
  auto second = claim_export_slot(slot, "job-2");
  ASSERT_FALSE(second);
  EXPECT_EQ(second.error(), "Another export is already running.");
  EXPECT_FALSE((*first)->load()) << "a refused claim leaves the running job alone";
  {
    // The guard is dereferenced twice, to the optional job and then to the job, whose id is still
    // that of the first claim.
    auto guard = slot.lock();
    EXPECT_EQ((**guard)->id, "job-1");
  }
  // Releasing empties the slot, so a claim under the refused id now succeeds.
  ASSERT_TRUE(release_export_slot(slot));
  EXPECT_TRUE(claim_export_slot(slot, "job-2"));
}

TEST(ExportSlot, CancelSetsOnlyTheRunningJobsFlagAndKeepsTheSlot) {
  ExportSlot slot = empty_slot();
  EXPECT_TRUE(cancel_export_job(slot, "nobody")) << "nothing runs: answered all the same";
  auto cancel = claim_export_slot(slot, "");
  ASSERT_TRUE(cancel);
  // An id that does not match the running job is answered as success but leaves that job's flag
  // unset.
  ASSERT_TRUE(cancel_export_job(slot, "other"));
  EXPECT_FALSE((*cancel)->load());
  ASSERT_TRUE(cancel_export_job(slot, "")) << "an empty job id is an id like any other";
  EXPECT_TRUE((*cancel)->load());
  // The set flag is what turns the check into the cancellation error.
  EXPECT_EQ(check_export_cancelled(**cancel).error(), "Export cancelled.");
  EXPECT_FALSE(claim_export_slot(slot, "next")) << "cancelling does not free the slot";
}

TEST(ExportSlot, PoisonedSlotAnswersThePoisonTextAndKeepsItsJob) {
  ExportSlot slot = empty_slot();
  ASSERT_TRUE(claim_export_slot(slot, "job-1"));
  poison(slot);
  const std::string poisoned = "poisoned lock: another task failed inside";
  // All three operations answer the same poison text instead of acting on the slot.
  EXPECT_EQ(claim_export_slot(slot, "job-2").error(), poisoned);
  EXPECT_EQ(release_export_slot(slot).error(), poisoned);
  EXPECT_EQ(cancel_export_job(slot, "job-1").error(), poisoned);
}

TEST(ExportProgress, PayloadsHaveTheirExactForms) {
  const Progress progress{5, 10, "assets/a \"b\".bin", true, false};
  // The backup form nests the fields under the job id with its keys sorted; the presentation form
  // has no job and keeps the field order of the struct.
  EXPECT_EQ(backup_progress_payload("job-7", progress),
            R"({"job":"job-7","progress":{"committing":false,"completed":5,"file":"assets/a \"b\".bin",)"
            R"("finishing":true,"total":10}})");
  EXPECT_EQ(presentation_progress_payload(progress),
            R"({"completed":5,"total":10,"file":"assets/a \"b\".bin","finishing":true,"committing":false})");
  // Both counters at the largest 64-bit value must print as exact integers, and the phase text
  // carries its ellipsis as raw UTF-8 bytes.
  const Progress phase{18446744073709551615u, 18446744073709551615u, kPublishingZipText, false, true};
  EXPECT_EQ(presentation_progress_payload(phase),
            "{\"completed\":18446744073709551615,\"total\":18446744073709551615,"
            "\"file\":\"Publishing verified ZIP\xE2\x80\xA6\",\"finishing\":false,\"committing\":true}");
}

}  // namespace
}  // namespace pelorin
