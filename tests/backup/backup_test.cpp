// The editable backup end to end through its blocking body and the export
// slot, on real folders.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <utility>

#include "../export/export_fixture.h"
#include "../store/failing_flush.h"
#include "backup/backup_writer.h"
#include "backup/export_editable.h"
#include "export/export_slot.h"
#include "store/json_text.h"

namespace pelorin::testing {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Each byte depends on its index: (i * 131 + i / 251) & 0xFF, so i = 0, 1, 2 give 0, 131, 6, and
// the i / 251 term shifts the pattern by one every 251 bytes.
std::string patterned(std::size_t size) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 131 + i / 251) & 0xFF);
  return bytes;
}

// run_job goes through the shared export slot the way the command does. run_body calls the body
// directly with job "job-1" and the fixture's cancel_ flag, which a test can set itself.
class EditableBackup : public ExportTest {
 protected:
  // The command task around the body: claim the slot, run, release.
  Result<std::optional<std::string>> run_job(const std::string& job) {
    // Claiming fails when another job holds the slot, and that refusal is answered before any
    // picker or event.
    auto cancel = claim_export_slot(slot_, job);
    if (!cancel) return failure(cancel.error());
    auto answer = export_editable_blocking(library_, dialogs_, events_, session_, revision_, job, **cancel);
    // The slot is released whatever the body answered, so the next job can claim it. EXPECT rather
    // than ASSERT lets the answer still be returned.
    EXPECT_TRUE(release_export_slot(slot_));
    return answer;
  }
  Result<std::optional<std::string>> run_body() {
    return export_editable_blocking(library_, dialogs_, events_, session_, revision_, "job-1", cancel_);
  }
  // Every sent event must be a progress event of `job`; the progress objects are collected in send
  // order.
  std::vector<json> progress_of(const std::string& job) const {
    std::vector<json> progress;
    for (const SentEvent& event : events_.sent()) {
      EXPECT_EQ(event.name, "editable-backup-progress");
      EXPECT_EQ(event.payload["job"], job);
      progress.push_back(event.payload["progress"]);
    }
    return progress;
  }
  // The hook replaces any earlier on_emit and runs `act` once, at the first event whose file and
  // finishing flag both match. The mutable `done` keeps later matching events from running it
  // again.
  void at_event(const std::string& file, bool finishing, std::function<void()> act) {
    events_.on_emit = [=, done = false](const SentEvent& event) mutable {
      const json& progress = event.payload["progress"];
      if (!done && progress["file"] == file && progress["finishing"] == finishing) {
        done = true;
        act();
      }
    };
  }

  // nullopt is the empty slot, with no job claimed.
  ExportSlot slot_{std::nullopt};
};

// Builds the progress object as it is expected on the wire, with finishing and committing false
// unless given.
json progress(std::uint64_t completed, std::uint64_t total, const std::string& file, bool finishing = false,
              bool committing = false) {
  return {{"committing", committing}, {"completed", completed}, {"file", file}, {"finishing", finishing},
          {"total", total}};
}

TEST_F(EditableBackup, CopiesVerifiesAndPutsTheGraphInPlaceLast) {
  const std::string big = patterned(600 * 1024);
  open_project({{"asset-big", "assets/files/big.bin", big}, {"asset-empty", "assets/empty/none.txt", ""}});
  dialogs_.folder = out_;
  Result<std::optional<std::string>> answer = run_job("job-1");
  ASSERT_EQ(error_of(answer), std::nullopt);
  ASSERT_TRUE(answer->has_value());
  EXPECT_EQ(dialogs_.titles, std::vector<std::string>{"Choose where to create the editable backup folder"});

  const fs::path backup = **answer;
  EXPECT_EQ(backup.parent_path(), fs::canonical(out_));
  // The name is "Graph-", the project title, " - Editable-" and six letters or digits.
  EXPECT_TRUE(std::regex_match(backup.filename().string(), std::regex("Graph-Harbour case - Editable-[A-Za-z0-9]{6}")));
  const std::string graph_text = compact_json(graph_);
  EXPECT_EQ(tree_bytes(backup), (std::map<std::string, std::string>{{"assets/empty/none.txt", ""},
                                                                      {"assets/files/big.bin", big},
                                                                      {"graph.json", graph_text}}));

  // The fixed events in order; timed events may only fall between the
  // preparing event and the end of the copying.
  const std::uint64_t total = graph_text.size() + big.size();
  // total counts the graph text and big.bin; the empty file adds nothing, so its copy event still
  // shows big.size(). The read-back events (finishing true) and the committing event all show
  // completed == total.
  const std::vector<json> fixed = {
      progress(0, total, "Preparing backup\u2026"),
      progress(big.size(), total, "assets/files/big.bin"),
      progress(big.size(), total, "assets/empty/none.txt"),
      progress(total, total, "assets/files/big.bin", true),
      progress(total, total, "assets/empty/none.txt", true),
      progress(total, total, "Finishing verified backup\u2026", false, true),
  };
  // `next` walks `fixed` in order: an event equal to the next fixed one is consumed, and any other
  // event is checked below.
  std::size_t next = 0;
  for (const json& sent : progress_of("job-1")) {
    if (next < fixed.size() && sent == fixed[next]) {
      ++next;
      continue;
    }
    // Unmatched events are allowed only while next == 1, that is after "Preparing" and before
    // big.bin's completed copy event. They must be big.bin copy events with at most big.size()
    // completed.
    EXPECT_TRUE(next == 1 && sent["file"] == "assets/files/big.bin" && sent["finishing"] == false &&
                sent["completed"] <= big.size())
        << "unexpected event " << sent.dump();
  }
  // Every fixed event must have been seen, in order.
  EXPECT_EQ(next, fixed.size());
}

TEST_F(EditableBackup, WithoutAttachmentsAnEmptyAssetsFolderAndTwoEvents) {
  open_project({});
  dialogs_.folder = out_;
  Result<std::optional<std::string>> answer = run_body();
  ASSERT_EQ(error_of(answer), std::nullopt);
  const fs::path backup = **answer;
  // With no attachments the backup still has an assets folder, and only the preparing and
  // finishing events are sent.
  EXPECT_EQ(entry_names(backup), (std::vector<std::string>{"assets", "graph.json"}));
  EXPECT_TRUE(fs::is_empty(backup / "assets"));
  const std::vector<json> sent = progress_of("job-1");
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0]["file"], "Preparing backup\u2026");
  EXPECT_EQ(sent[1]["file"], "Finishing verified backup\u2026");
}

TEST_F(EditableBackup, CancelAtTheFirstEventLeavesNothingAndTheNextExportIsAccepted) {
  open_project({{"asset-big", "assets/files/big.bin", patterned(600 * 1024)}});
  dialogs_.folder = out_;
  // The hook cancels on every event, so the first one ("Preparing") already stops the job.
  events_.on_emit = [this](const SentEvent&) { ASSERT_TRUE(cancel_export_job(slot_, "job-1")); };
  EXPECT_EQ(error_of(run_job("job-1")), "Export cancelled.");
  EXPECT_TRUE(entry_names(out_).empty());

  // The hook is cleared so job-2, claiming the released slot with a fresh flag, runs to the end.
  events_.on_emit = nullptr;
  Result<std::optional<std::string>> next = run_job("job-2");
  ASSERT_EQ(error_of(next), std::nullopt);
  EXPECT_TRUE(fs::exists(fs::path(**next) / "graph.json"));
}

TEST_F(EditableBackup, CancelWhileThePickerIsOpenStopsBeforeAnythingIsWritten) {
  open_project({{"asset-a", "assets/a.bin", "abc"}});
  dialogs_.folder = out_;
  // The cancel happens while the picker is open, so no event is sent and nothing is written.
  dialogs_.while_open = [this] { ASSERT_TRUE(cancel_export_job(slot_, "job-1")); };
  EXPECT_EQ(error_of(run_job("job-1")), "Export cancelled.");
  EXPECT_TRUE(entry_names(out_).empty());
  EXPECT_TRUE(events_.sent().empty());

  // With no folder set, the picker is dismissed and the answer is an empty optional, not an error.
  dialogs_.folder.reset();
  Result<std::optional<std::string>> dismissed = run_job("job-2");
  ASSERT_EQ(error_of(dismissed), std::nullopt);
  EXPECT_FALSE(dismissed->has_value()) << "a dismissed picker answers null even when cancelled";
}

TEST_F(EditableBackup, AnotherExportIsRefusedWhileThePickerIsOpen) {
  open_project({{"asset-a", "assets/a.bin", "abc"}});
  dialogs_.folder = out_;
  std::optional<std::string> refusal;
  // job-1 holds the slot while its picker is open, so job-2 is refused and job-1 still completes.
  dialogs_.while_open = [this, &refusal] { refusal = error_of(claim_export_slot(slot_, "job-2")); };
  Result<std::optional<std::string>> answer = run_job("job-1");
  EXPECT_EQ(refusal, "Another export is already running.");
  ASSERT_EQ(error_of(answer), std::nullopt);
  EXPECT_TRUE(fs::exists(fs::path(**answer) / "assets/a.bin"));
}

TEST_F(EditableBackup, FailuresRemoveTheWholeFolder) {
  open_project({{"asset-big", "assets/files/big.bin", patterned(600 * 1024)}, {"asset-b", "assets/b.txt", "bee"}});
  dialogs_.folder = out_;
  // Finds the backup being written, which must be the only entry in out_ at that moment.
  const auto backup_folder = [this] {
    const std::vector<std::string> names = entry_names(out_);
    if (names.size() != 1) throw std::runtime_error("expected one backup folder");
    return out_ / names[0];
  };
  const struct {
    const char* label;
    std::function<void()> arrange;
    std::string expected;
  } cases[] = {
      {"stored file grew after listing",
       [&] {
         // Appending to the stored file after the "Preparing" event makes it differ from what was
         // listed.
         at_event("Preparing backup\u2026", false,
                  [this] { std::ofstream(stored_file("asset-b"), std::ios::app) << "more"; });
       },
       "Attachment changed during backup: assets/b.txt"},
      {"copy changed before its read-back",
       [&] {
         // "bea" has the same length as the stored "bee", so only a content comparison of the
         // read-back can catch it.
         at_event("assets/b.txt", true, [&] { write_text(backup_folder() / "assets/b.txt", "bea"); });
       },
       "Backup verification failed: assets/b.txt"},
      {"copy shortened before its read-back",
       [&] {
         at_event("assets/files/big.bin", true, [&] { fs::resize_file(backup_folder() / "assets/files/big.bin", 10); });
       },
       "Backup verification failed: assets/files/big.bin"},
      {"graph changed before its read-back",
       [&] {
         // The graph waits as .graph.pending until it is put in place last; overwriting it before
         // its read-back must fail the graph check.
         at_event("assets/b.txt", true, [&] { write_text(backup_folder() / ".graph.pending", "{}"); });
       },
       "Backup graph verification failed."},
      {"cancelled during verification",
       [&] { at_event("assets/b.txt", true, [this] { cancel_ = true; }); },
       "Export cancelled."},
      {"cancelled at the finishing event",
       [&] { at_event("Finishing verified backup\u2026", false, [this] { cancel_ = true; }); },
       "Export cancelled."},
  };
  // Each case's arrange installs its own hook through at_event, replacing the previous case's
  // hook.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // A flag set by an earlier cancel case is cleared first.
    cancel_ = false;
    c.arrange();
    EXPECT_EQ(error_of(run_body()), c.expected);
    // Whatever the failure, the whole backup folder is removed and out_ is left empty.
    EXPECT_TRUE(entry_names(out_).empty());
  }
}

TEST_F(EditableBackup, RefusalsBeforeThePicker) {
  open_project({{"asset-a", "assets/a.bin", "abc"}});
  // The session here differs from the fixture's session, so the revision check refuses the export
  // before any picker.
  EXPECT_EQ(error_of(export_editable_blocking(library_, dialogs_, events_, "another-session", revision_, "job",
                                              cancel_)),
            "Export revision is no longer current.");
  // Throwing while the guard is held poisons the library lock; the exception is swallowed so only
  // the poisoning remains.
  try {
    auto guard = library_->lock();
    throw std::runtime_error("a holder failed");
  } catch (const std::runtime_error&) {
  }
  EXPECT_EQ(error_of(run_body()), "poisoned lock: another task failed inside");
  // Neither refusal opened a picker.
  EXPECT_TRUE(dialogs_.titles.empty());
}

// The writer is called directly: no files, a graph whose nodes is not a list, and a chosen folder
// that does not exist are each refused, and nothing is left in out_.
TEST_F(EditableBackup, WriterRefusesWhatItCannotCopy) {
  open_project({{"asset-a", "assets/a.bin", "abc"}});
  ExportSnapshot snapshot = this->snapshot();
  snapshot.files.clear();
  EXPECT_EQ(error_of(write_editable_backup(out_, snapshot, cancel_, events_, "job")), "Missing committed attachment.");
  snapshot = this->snapshot();
  snapshot.graph["nodes"] = "not a list";
  EXPECT_NE(error_of(write_editable_backup(out_, snapshot, cancel_, events_, "job")), std::nullopt);
  EXPECT_EQ(error_of(write_editable_backup(out_ / "missing", this->snapshot(), cancel_, events_, "job")),
            "No such file or directory (os error 2)");
  EXPECT_TRUE(entry_names(out_).empty());
}

TEST_F(EditableBackup, AFailedFolderFlushAfterGraphJsonIsInPlaceAnswersTheBackup) {
  open_project({{"asset-a", "assets/a.bin", "abc"}});
  // Folder flushes fail once graph.json has been moved into place, and the backup is still
  // answered.
  FailingFlushAfterMove failing;
  Result<fs::path> backup = write_editable_backup(out_, snapshot(), cancel_, events_, "job");
  ASSERT_TRUE(backup) << backup.error();
  EXPECT_EQ(failing.calls(), 2) << "the backup folder and the chosen folder";
  EXPECT_TRUE(fs::exists(*backup / "graph.json"));
  EXPECT_EQ(read_text(*backup / "assets/a.bin"), "abc");
}

TEST_F(EditableBackup, AnswerNamesTheCanonicalFolderAndEachBackupIsNew) {
  // The title "Report: 2024/Q1?" becomes "Report- 2024-Q1-" in the folder name, as ':', '/' and
  // '?' each turn into '-'.
  open_project({{"asset-a", "assets/a.bin", "abc"}}, "Report: 2024/Q1?");
  fs::create_symlink(out_, folder_ / "link");
  // The folder is picked through a symlink, and the answer names the canonical out_.
  dialogs_.folder = folder_ / "link";
  Result<std::optional<std::string>> first = run_body();
  Result<std::optional<std::string>> second = run_body();
  ASSERT_TRUE(first && second);
  EXPECT_TRUE((**first).starts_with(fs::canonical(out_).string() + "/Graph-Report- 2024-Q1- - Editable-"));
  // Two runs in the same folder give two distinct backup folders.
  EXPECT_NE(**first, **second);
  EXPECT_EQ(entry_names(out_).size(), 2u);
}

}  // namespace
}  // namespace pelorin::testing
