/*
 * Tests recovering a project from previous.json when current.json is unusable. The fixture writes
 * revision 4, moves it to previous.json, and writes a truncated current.json that begins with
 * revision 5. load_previous_revision returns the record to show the user;
 * recover_previous_revision must be given that exact record, copies the files present into a new
 * folder named with the prefix "recovery-", writes revision 4 + 1 as current.json and opens a
 * session. Refusals write nothing and leave no recovery folder.
 */
#include "store/recovery.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <limits>

#include "library_fixture.h"
#include "store/record.h"

namespace pelorin {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using testing::error_of;

const char* const kChanged = "The saved revision changed. Reopen the graph before recovering.";

// Project "g" whose previous.json holds revision 4 and whose current.json
// (revision 5) was damaged.
class RecoveryTest : public testing::LibraryTest {
 protected:
  void SetUp() override {
    json graph = testing::small_graph("g", {"a1"});
    // An integer here lets later cases compare it with the float 1.0.
    graph["nodes"][0]["revealAt"] = 1;
    previous_ = testing::write_project(root_, graph, 4);
    fs::rename(folder() / "current.json", folder() / "previous.json");
    testing::write_text(folder() / "current.json", "{\"revision\":5,");
  }

  fs::path folder() const { return project_folder("g"); }

  // Finds recovery folders by their "recovery-" prefix.
  std::vector<fs::path> recovery_folders() const {
    std::vector<fs::path> found;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder())) {
      if (entry.path().filename().native().starts_with("recovery-")) found.push_back(entry.path());
    }
    return found;
  }

  Record previous_;
};

TEST_F(RecoveryTest, RecoveryWritesTheNextRevisionAfterKeepingCopies) {
  Result<Record> asked = load_previous_revision(library_, "g");
  ASSERT_TRUE(asked) << asked.error();
  EXPECT_EQ(asked->revision, 4u);
  const std::string previous_bytes = testing::read_text(folder() / "previous.json");
  const std::string damaged_bytes = testing::read_text(folder() / "current.json");

  Result<ProjectPayload> payload = recover_previous_revision(library_, "g", *asked);
  ASSERT_TRUE(payload) << payload.error();
  // Revision 5 is the previous revision plus one, not taken from the damaged file.
  EXPECT_EQ(payload->revision, 5u);
  EXPECT_EQ(payload->graph, previous_.graph);
  EXPECT_EQ(payload->recovery, std::string(kRecoveryMessage));
  ASSERT_EQ(payload->assets.size(), 1u);
  EXPECT_TRUE(resolve_session_attachment(library_, payload->session, payload->assets[0].token));
  EXPECT_EQ(testing::read_text(root_ / "settings.json"), R"({"activeGraphId":"g"})");

  Record expected_current = previous_;
  expected_current.revision = 5;
  EXPECT_EQ(testing::read_text(folder() / "current.json"), record_to_json_text(expected_current));
  // previous.json is left as it was.
  EXPECT_EQ(testing::read_text(folder() / "previous.json"), previous_bytes);

  const std::vector<fs::path> kept = recovery_folders();
  ASSERT_EQ(kept.size(), 1u);
  // substr(9) removes the nine characters of "recovery-", leaving a suffix that must be 36
  // characters long.
  const std::string suffix = kept[0].filename().string().substr(9);
  EXPECT_EQ(suffix.size(), 36u);
  EXPECT_EQ(testing::tree_bytes(kept[0]),
            (std::map<std::string, std::string>{{"current.json", damaged_bytes}, {"previous.json", previous_bytes}}));
}

TEST_F(RecoveryTest, MissingCurrentIsNotCopiedAndEachRecoveryKeepsItsOwnFolder) {
  fs::remove(folder() / "current.json");
  ASSERT_TRUE(recover_previous_revision(library_, "g", previous_));
  // Only previous.json is copied when current.json is missing.
  EXPECT_EQ(testing::tree_bytes(recovery_folders()[0]).size(), 1u);

  testing::write_text(folder() / "current.json", "damaged again");
  ASSERT_TRUE(recover_previous_revision(library_, "g", previous_));
  // A second recovery makes its own folder rather than reusing the first.
  EXPECT_EQ(recovery_folders().size(), 2u);
}

TEST_F(RecoveryTest, ChangedPreviousRevisionIsRefusedAndNothingIsWritten) {
  const auto before = testing::tree_bytes(folder());
  json float_graph = previous_.graph;
  float_graph["nodes"][0]["revealAt"] = 1.0;
  struct Case {
    const char* name;
    Record expected;
  };
  // Any difference from the stored record is refused, even an integer given where a float is
  // stored.
  const std::vector<Case> cases = {
      {"other revision", {3, previous_.graph, previous_.files}},
      {"other files", {4, previous_.graph, {{"a1", "objects/other"}}}},
      {"integer read as float", {4, float_graph, previous_.files}},
      {"other title", {4, testing::small_graph("g", {"a1"}), previous_.files}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(error_of(recover_previous_revision(library_, "g", c.expected)), kChanged);
  }
  EXPECT_EQ(testing::tree_bytes(folder()), before);
  // No session is opened by a refused recovery.
  EXPECT_FALSE(library_.session);
}

TEST_F(RecoveryTest, StoredFloatDiffersFromTheIntegerTheUserSaw) {
  Record stored = previous_;
  stored.graph["nodes"][0]["revealAt"] = 1.0;
  // The reverse of the float case: previous.json stores 1.0 while the given record holds the
  // integer 1.
  ASSERT_TRUE(write_record_atomic(folder() / "previous.json", stored));
  EXPECT_EQ(error_of(recover_previous_revision(library_, "g", previous_)), kChanged);
}

TEST_F(RecoveryTest, RecoveryIsOnlyForAnUnusableCurrentAndAUsablePrevious) {
  testing::write_project(root_, testing::small_graph("fine"));
  const char* const readable = "The current project is readable. Reopen it without recovery.";
  // Recovery needs an unreadable current.json; a readable one is refused on both calls.
  EXPECT_EQ(error_of(load_previous_revision(library_, "fine")), readable);
  EXPECT_EQ(error_of(recover_previous_revision(library_, "fine", previous_)), readable);

  testing::write_text(folder() / "previous.json", "[]");
  // The message ends with the reader's own error for the empty array.
  const std::string unusable =
      "No usable previous revision. Import an editable backup. a record array must hold 3 elements, but holds 0";
  EXPECT_EQ(error_of(load_previous_revision(library_, "g")), unusable);
  EXPECT_EQ(error_of(recover_previous_revision(library_, "g", previous_)), unusable);
  EXPECT_TRUE(recovery_folders().empty());
}

TEST_F(RecoveryTest, LargestRevisionOverflowsAndLeavesNoRecoveryFolder) {
  Record last = previous_;
  last.revision = std::numeric_limits<std::uint64_t>::max();
  // previous.json at the largest revision, so adding one overflows.
  ASSERT_TRUE(write_record_atomic(folder() / "previous.json", last));
  const std::string damaged = testing::read_text(folder() / "current.json");
  EXPECT_EQ(error_of(recover_previous_revision(library_, "g", last)), "Project revision overflow.");
  // The overflow is found before anything is copied or written.
  EXPECT_EQ(testing::read_text(folder() / "current.json"), damaged);
  EXPECT_TRUE(recovery_folders().empty());
}

TEST_F(RecoveryTest, CurrentThatIsNoRegularFileFailsEveryAttemptAndLeavesNoRecoveryFolder) {
  const char* const not_regular = "File escapes its project or is not a regular file.";
  struct Case {
    const char* name;
    void (*make)(const fs::path& current);
    const char* message;
  };
  const Case cases[] = {
      {"folder", [](const fs::path& current) { fs::create_directory(current); }, not_regular},
      {"FIFO", [](const fs::path& current) { ASSERT_EQ(::mkfifo(current.c_str(), 0600), 0); }, not_regular},
      {"link to previous.json",
       [](const fs::path& current) { fs::create_symlink("previous.json", current); },
       "Symbolic links are not accepted in projects."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(folder() / "current.json");
    c.make(folder() / "current.json");
    const auto before = testing::tree_bytes(folder());
    // As the user accepts the question again after each failure.
    for (int attempt = 0; attempt < 2; ++attempt) {
      Result<Record> asked = load_previous_revision(library_, "g");
      ASSERT_TRUE(asked) << asked.error();
      EXPECT_EQ(error_of(recover_previous_revision(library_, "g", *asked)), c.message);
    }
    EXPECT_TRUE(recovery_folders().empty());
    EXPECT_EQ(testing::tree_bytes(folder()), before);
  }
}

}  // namespace
}  // namespace pelorin
