// Opening with the recovery question, directly and while restoring.
#include <gtest/gtest.h>

#include "commands_fixture.h"
#include "library_fixture.h"
#include "store/project_dir.h"
#include "store/recovery.h"

namespace pelorin {
namespace {

namespace fs = std::filesystem;
using testing::error_of;

// The exact recovery prompt, with the project's title in curly quotes.
constexpr const char* kQuestion =
    "The latest saved version of \u2018Harbour case\u2019 cannot be opened. Recover the previous saved version?\n\n"
    "Changes after that version may be missing. The pre-recovery files will be retained. Cancel leaves this "
    "project unchanged; other saved graphs remain available.";

// Project "g" whose current.json is damaged and whose previous.json reads.
class OpenProject : public testing::CommandsTest {
 protected:
  OpenProject() {
    // Writes a valid project at revision 4, keeps its record as previous.json, and replaces
    // current.json with a cut-off JSON fragment, so the latest revision is unreadable.
    testing::write_project(root_, testing::small_graph("g", {"a1"}), 4);
    fs::rename(folder() / "current.json", folder() / "previous.json");
    testing::write_text(folder() / "current.json", "{\"revision\":5,");
  }

  fs::path folder() const { return project_dir_path(root_, "g"); }

  void expect_recovery_question() const {
    // Each test here expects exactly one dialog, the recovery question.
    const auto shown = dialogs_.shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].kind, "ask");
    EXPECT_EQ(shown[0].title, "Recover saved graph");
    EXPECT_EQ(shown[0].text, kQuestion);
    EXPECT_EQ(shown[0].ok_label, "Recover previous version");
  }
};

TEST_F(OpenProject, DecliningTheRecoveryAnswersNullAndChangesNothing) {
  const auto before = testing::tree_bytes(root_);
  // No answer is queued, so the question is declined and the byte snapshot must match.
  EXPECT_EQ(*call("open_project", R"({"id":"g"})"), "null");
  expect_recovery_question();
  EXPECT_EQ(testing::tree_bytes(root_), before);
}

TEST_F(OpenProject, AcceptingTheRecoveryAnswersItsPayload) {
  dialogs_.questions.push_back(true);
  const nlohmann::json payload = call_ok("open_project", {{"id", "g"}});
  expect_recovery_question();
  // The payload reports revision 5, although the previous record was written at revision 4.
  EXPECT_EQ(payload["revision"], 5);
  EXPECT_EQ(payload["recovery"], kRecoveryMessage);
  EXPECT_EQ(payload["graph"]["graph"]["id"], "g");
  ASSERT_EQ(payload["assets"].size(), 1u);
  // The recovered project is the open one: its token reads.
  EXPECT_EQ(call_ok("list_projects", nlohmann::json::object())[0]["recovery"], false);
}

TEST_F(OpenProject, RestoringTheLastProjectAsksTheSameQuestionFirst) {
  // settings.json names g as the active graph, and that is what restore_project reopens.
  testing::write_text(root_ / "settings.json", R"({"activeGraphId":"g"})");
  dialogs_.questions.push_back(true);
  EXPECT_EQ(call_ok("restore_project", nlohmann::json::object())["recovery"], kRecoveryMessage);
  expect_recovery_question();
}

TEST_F(OpenProject, ARecordFollowedByANulAndMoreIsUnreadableAndOffersTheRecovery) {
  testing::write_text(folder() / "current.json",
                      testing::read_text(folder() / "previous.json") + std::string("\0not json {{{", 14));
  dialogs_.questions.push_back(true);
  EXPECT_EQ(call_ok("open_project", {{"id", "g"}})["recovery"], kRecoveryMessage);
  expect_recovery_question();
}

TEST_F(OpenProject, BothRevisionsUnreadableJoinTheTwoMessagesWithoutAQuestion) {
  // previous.json now parses as JSON but is not a record, so both revisions fail and one error
  // joins both reasons without asking.
  testing::write_text(folder() / "previous.json", "[]");
  const std::string joined = error_of(call("open_project", R"({"id":"g"})")).value_or("");
  ASSERT_NE(joined.find(" No usable previous revision. Import an editable backup. "), std::string::npos) << joined;
  EXPECT_TRUE(dialogs_.shown().empty());
}

TEST_F(OpenProject, ARecoveryAcceptedAgainAfterItFailedFailsAgainAndLeavesNoRecoveryFolder) {
  fs::remove(folder() / "current.json");
  // Replacing current.json with a directory makes the recovery fail after it is accepted; two
  // attempts show that a failed recovery leaves the tree as it was and no recovery- folder behind.
  fs::create_directory(folder() / "current.json");
  const auto before = testing::tree_bytes(root_);
  for (int attempt = 0; attempt < 2; ++attempt) {
    dialogs_.questions.push_back(true);
    EXPECT_EQ(error_of(call("open_project", R"({"id":"g"})")), "File escapes its project or is not a regular file.");
  }
  EXPECT_EQ(dialogs_.shown().size(), 2u);
  EXPECT_EQ(testing::tree_bytes(root_), before);
  for (const fs::directory_entry& entry : fs::directory_iterator(folder())) {
    EXPECT_FALSE(entry.path().filename().native().starts_with("recovery-")) << entry.path();
  }
}

TEST_F(OpenProject, RestoreWithNothingToReopenAnswersNull) {
  // No settings.json names an active graph, and this other project folder is marked deleted, so
  // restore answers null without asking about g.
  fs::create_directories(project_dir_path(root_, "graph-builtin-lakeshore"));
  testing::write_text(project_dir_path(root_, "graph-builtin-lakeshore") / "deleted.json", "{}");
  EXPECT_EQ(*call("restore_project", "{}"), "null");
  EXPECT_TRUE(dialogs_.shown().empty());
}

}  // namespace
}  // namespace pelorin
