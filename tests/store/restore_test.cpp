/*
 * Exercises restore_last_project on the library fixture. On first start it creates the built-in
 * demonstration project and names it. On later starts it names the project loaded last, and it
 * names nothing when that project, or the demonstration one, is marked deleted. restore() wraps
 * the call so that a failing Result is recorded as a test failure and read as no project. Further
 * tests cover settings without a string id and the wording used when the demonstration folder
 * cannot be created.
 */
#include "store/restore.h"

#include <gtest/gtest.h>

#include "demo/builtin_demo.h"
#include "library_fixture.h"
#include "store/json_read.h"
#include "store/project_delete.h"

namespace pelorin {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using testing::error_of;

// Copied into a std::string so it compares directly with the optional<string> answers and with
// json ids.
const std::string kBuiltinId(kBuiltinProjectId);

class RestoreTest : public testing::LibraryTest {
 protected:
  std::optional<std::string> restore() {
    Result<std::optional<std::string>> answer = restore_last_project(library_);
    if (!answer) ADD_FAILURE() << answer.error();
    // After ADD_FAILURE it answers nullopt, so the caller's own check also fails but the test
    // keeps running.
    return answer ? *answer : std::nullopt;
  }

  fs::path builtin_folder() const { return project_folder(kBuiltinId); }
};

TEST_F(RestoreTest, FirstStartCreatesTheDemonstrationCaseAndAnswersIt) {
  EXPECT_EQ(restore(), kBuiltinId);
  EXPECT_FALSE(library_.session) << "restore names the project; the caller opens it";

  Result<ProjectPayload> opened = load_project(library_, kBuiltinId);
  ASSERT_TRUE(opened) << opened.error();
  EXPECT_EQ(opened->revision, 1u);
  EXPECT_EQ(opened->graph["graph"]["id"], kBuiltinId);
  json example = json::parse(builtin_example_json());
  // The expected graph is the embedded example with only its id replaced, so the stored graph may
  // differ from the example in nothing else.
  example["graph"]["id"] = kBuiltinId;
  EXPECT_EQ(opened->graph, example);

  const json& attachments = opened->graph["attachments"];
  ASSERT_EQ(attachments.size(), 12u);
  ASSERT_EQ(opened->assets.size(), 12u);
  for (std::size_t i = 0; i < attachments.size(); ++i) {
    const std::string path = attachments[i]["path"];
    SCOPED_TRACE(path);
    // Attachments and assets are paired by index: asset i's token must resolve to the stored copy
    // of attachment i's path.
    Result<ResolvedAttachment> stored = resolve_session_attachment(library_, opened->session, opened->assets[i].token);
    ASSERT_TRUE(stored) << stored.error();
    const auto embedded = demo_asset(path);
    ASSERT_TRUE(embedded);
    EXPECT_EQ(testing::read_text(stored->path), testing::bytes_text(*embedded));
  }
  // Exactly 12 entries in objects: one stored object per attachment and nothing left over.
  EXPECT_EQ(std::distance(fs::directory_iterator(builtin_folder() / "objects"), fs::directory_iterator()), 12);
}

TEST_F(RestoreTest, LaterStartsAnswerTheProjectOpenedLast) {
  testing::write_project(root_, testing::small_graph("g"));
  // The first restore creates the built-in project; only after "g" is loaded does restore name
  // "g".
  ASSERT_TRUE(restore());
  ASSERT_TRUE(load_project(library_, "g"));
  EXPECT_EQ(restore(), "g");

  // A demonstration folder removed by hand comes back, but is not opened.
  fs::remove_all(builtin_folder());
  // The settings still name "g", yet the removed demonstration folder is rebuilt; the session
  // below still holds "g", showing the rebuilt case was not opened.
  EXPECT_EQ(restore(), "g");
  EXPECT_TRUE(read_revision_file(builtin_folder(), "current.json"));
  EXPECT_EQ(library_.session->record.graph["graph"]["id"], "g");
}

TEST_F(RestoreTest, DeletedProjectsAreNotRestored) {
  ASSERT_EQ(restore(), kBuiltinId);
  ASSERT_TRUE(mark_project_deleted(library_, kBuiltinId));
  EXPECT_EQ(restore(), std::nullopt) << "no settings and the demonstration case deleted";
  EXPECT_TRUE(fs::exists(builtin_folder() / "deleted.json")) << "a deleted case is not re-created";

  testing::write_project(root_, testing::small_graph("g"));
  ASSERT_TRUE(load_project(library_, "g"));
  ASSERT_TRUE(mark_project_deleted(library_, "g"));
  EXPECT_EQ(restore(), std::nullopt) << "settings name a deleted project";
}

TEST_F(RestoreTest, SettingsWithoutAStringIdAreRefused) {
  // Each text lacks a string activeGraphId: a number, another key, an array and null.
  for (const char* settings : {R"({"activeGraphId":7})", R"({"other":"g"})", R"(["g"])", "null"}) {
    SCOPED_TRACE(settings);
    testing::write_text(root_ / "settings.json", settings);
    EXPECT_EQ(error_of(restore_last_project(library_)), "Invalid active-project settings.");
  }
  testing::write_text(root_ / "settings.json", "{");
  // Malformed JSON answers whatever read_json_limited reports for the file, not the shape message.
  EXPECT_EQ(error_of(restore_last_project(library_)), error_of(read_json_limited(root_ / "settings.json", kJsonFileLimit)));
}

TEST_F(RestoreTest, FailedCreationIsReportedAsTheExampleNotAdded) {
  EXPECT_EQ(example_add_error("x"), "Could not add the Lakeshore example to saved graphs: x");
  fs::remove_all(root_ / "projects");
  EXPECT_EQ(error_of(restore_last_project(library_)),
            "Could not add the Lakeshore example to saved graphs: No such file or directory (os error 2)");
  // Creation fails because projects/ is gone, and no partly made folder remains.
  EXPECT_FALSE(fs::exists(builtin_folder()));
}

}  // namespace
}  // namespace pelorin
