/*
 * Tests listing and deleting saved projects. list_project_entries scans the projects folder, reads
 * each record and answers entries newest first by updatedAt. recovery is set when only
 * previous.json was usable, and an error entry appears when no revision was. mark_project_deleted
 * writes deleted.json, which hides a project from listing and loading and closes its session if it
 * was open. compare_updated_at_desc is the ordering checked on its own.
 */
#include "store/project_list.h"

#include <gtest/gtest.h>

#include "library_fixture.h"
#include "store/json_text.h"
#include "store/project_delete.h"

namespace pelorin {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using testing::error_of;

class ProjectListTest : public testing::LibraryTest {
 protected:
  json list() {
    Result<json> entries = list_project_entries(library_);
    // A failed listing fails the test but answers null, so the caller's checks still run.
    if (!entries) ADD_FAILURE() << entries.error();
    return entries ? *entries : json();
  }

  // Ids of the listed entries, in order.
  std::vector<json> listed_ids() {
    std::vector<json> ids;
    for (const json& entry : list()) ids.push_back(entry["id"]);
    return ids;
  }

  // Keeps current.json as previous.json and damages current.json.
  void damage_current(const std::string& id) {
    // previous.json keeps a readable copy, so the project stays recoverable from the earlier
    // revision.
    fs::copy_file(project_folder(id) / "current.json", project_folder(id) / "previous.json");
    // A lone brace is not valid JSON, so current.json no longer parses.
    testing::write_text(project_folder(id) / "current.json", "{");
  }
};

TEST_F(ProjectListTest, OnlyRealProjectFoldersAreListed) {
  const fs::path projects = root_ / "projects";
  // A name that isn't a project digest, like a creation in progress would leave, is skipped.
  fs::create_directory(projects / ".create-abc123");
  testing::write_text(projects / "loose-file", "");
  testing::write_project(root_, testing::small_graph("elsewhere"));
  fs::rename(project_folder("elsewhere"), folder_ / "elsewhere");
  // A link bearing a project's digest name isn't listed, even though its target is a real project.
  fs::create_directory_symlink(folder_ / "elsewhere", project_folder("elsewhere"));
  // A dangling link must not make the listing fail.
  fs::create_symlink(folder_ / "nowhere", projects / "dangling");
  EXPECT_EQ(compact_json(list()), "[]");
}

TEST_F(ProjectListTest, NewestFirstAndUnreadableLast) {
  testing::write_project(root_, testing::small_graph("may", {}, "2024-05-01T10:00:00.000Z"));
  testing::write_project(root_, testing::small_graph("undated", {}, ""));
  testing::write_project(root_, testing::small_graph("june", {}, "2024-06-01T09:00:00.000Z"));
  testing::write_project(root_, testing::small_graph("broken", {}, "2099-01-01T00:00:00.000Z"));
  // Its 2099 date would put it first if readable; as an empty array it must land among the undated
  // entries instead.
  testing::write_text(project_folder("broken") / "current.json", "[]");
  testing::write_project(root_, testing::small_graph("recoverable", {}, "2024-05-15T00:00:00.000Z"));
  // Recovered from previous.json, so it is listed with recovery true and its own date.
  damage_current("recoverable");
  testing::write_project(root_, testing::small_graph("gone", {}, "2030-01-01T00:00:00.000Z"));
  // The 2030 date would put it first if deleted projects were still listed.
  ASSERT_TRUE(mark_project_deleted(library_, "gone"));

  const json entries = list();
  // Six projects were written; only the deleted one is left out, while broken stays as an
  // unreadable entry.
  ASSERT_EQ(entries.size(), 5u);
  EXPECT_EQ(compact_json(entries[0]),
            R"({"id":"june","recovery":false,"title":"Harbour case","updatedAt":"2024-06-01T09:00:00.000Z"})");
  EXPECT_EQ(compact_json(entries[1]),
            R"({"id":"recoverable","recovery":true,"title":"Harbour case","updatedAt":"2024-05-15T00:00:00.000Z"})");
  EXPECT_EQ(entries[2]["id"], "may");
  // Undated readable and unreadable entries share the empty key, so they keep
  // the listing order among themselves, after every dated entry.
  std::vector<json> last = {entries[3]["id"], entries[4]["id"]};
  std::sort(last.begin(), last.end(), [](const json& a, const json& b) { return a.dump() < b.dump(); });
  EXPECT_EQ(last, (std::vector<json>{"undated", nullptr}));
  // The unreadable entry's id is null because no record gave one.
  const json& unreadable = entries[3]["id"].is_null() ? entries[3] : entries[4];
  EXPECT_EQ(compact_json(unreadable),
            R"({"error":"No usable saved revision. Import an editable backup. )"
            R"(a record array must hold 3 elements, but holds 0","id":null,"title":"Unavailable project","updatedAt":""})");
}

TEST_F(ProjectListTest, UnreadableEntryCarriesTheCurrentRevisionsFailure) {
  testing::write_project(root_, testing::small_graph("both"));
  damage_current("both");
  // Now both revisions fail, previous.json with the wrong record shape; the entry's error carries
  // current.json's parse failure.
  testing::write_text(project_folder("both") / "previous.json", "[]");
  const json entries = list();
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0]["error"],
            "No usable saved revision. Import an editable backup. "
            "parse error at line 1, column 2: syntax error while parsing object key - unexpected end of input; "
            "expected string literal");
}

TEST_F(ProjectListTest, EqualKeysKeepTheFolderListingOrder) {
  const std::vector<std::string> ids = {"p1", "p2", "p3", "p4", "p5", "p6"};
  for (const std::string& id : ids) testing::write_project(root_, testing::small_graph(id));
  // Only newer has a later date; the six others share small_graph's default date.
  testing::write_project(root_, testing::small_graph("newer", {}, "2024-05-02T00:00:00.000Z"));

  std::vector<json> expected = {"newer"};
  // Equal-dated projects are expected in the order directory_iterator yields their folders,
  // showing the sort keeps listing order rather than sorting by id.
  for (const fs::directory_entry& entry : fs::directory_iterator(root_ / "projects")) {
    for (const std::string& id : ids) {
      if (entry.path() == project_folder(id)) expected.push_back(id);
    }
  }
  EXPECT_EQ(listed_ids(), expected);
}

TEST(CompareUpdatedAtDescTest, LargerKeyFirstComparingUnsignedBytes) {
  struct Case {
    json a;
    json b;
    bool a_first;
  };
  // Bytes compare unsigned: a leading 0xC3 is above 'z' (0x7A), so that key is larger and comes
  // first. Equal keys answer false, a longer key with the same prefix is larger, and an empty key
  // sorts after "0".
  const Case cases[] = {
      {{{"updatedAt", "2024-06-01"}}, {{"updatedAt", "2024-05-01"}}, true},
      {{{"updatedAt", "2024-05-01"}}, {{"updatedAt", "2024-05-01"}}, false},
      {{{"updatedAt", "2024-05-01T00"}}, {{"updatedAt", "2024-05-01"}}, true},
      {{{"updatedAt", "\xC3\xA9"}}, {{"updatedAt", "z"}}, true},
      {{{"updatedAt", ""}}, {{"updatedAt", "0"}}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.a.dump() + " vs " + c.b.dump());
    EXPECT_EQ(compare_updated_at_desc(c.a, c.b), c.a_first);
  }
}

TEST_F(ProjectListTest, DeletedProjectIsNeitherListedNorReadable) {
  testing::write_project(root_, testing::small_graph("keep"));
  testing::write_project(root_, testing::small_graph("drop", {"a1"}));
  // Loading drop opens a session whose attachment token is tried again after deletion.
  Result<ProjectPayload> opened = load_project(library_, "drop");
  ASSERT_TRUE(opened) << opened.error();

  ASSERT_TRUE(mark_project_deleted(library_, "drop"));
  // Deletion only writes a marker naming the id; current.json stays on disk.
  EXPECT_EQ(testing::read_text(project_folder("drop") / "deleted.json"), R"({"id":"drop"})");
  EXPECT_TRUE(fs::exists(project_folder("drop") / "current.json"));
  EXPECT_EQ(listed_ids(), std::vector<json>{"keep"});
  EXPECT_EQ(error_of(load_project(library_, "drop")), "This saved graph has been deleted.");
  // Deleting the project that holds the session closes the session.
  EXPECT_FALSE(library_.session);
  EXPECT_EQ(error_of(resolve_session_attachment(library_, opened->session, opened->assets[0].token)),
            "Attachment session is closed.");
  // Deleting twice is refused with the same message as loading.
  EXPECT_EQ(error_of(mark_project_deleted(library_, "drop")), "This saved graph has been deleted.");
}

TEST_F(ProjectListTest, DeletionNeedsOneReadableRevision) {
  testing::write_project(root_, testing::small_graph("recoverable"));
  damage_current("recoverable");
  testing::write_project(root_, testing::small_graph("open"));
  ASSERT_TRUE(load_project(library_, "open"));

  // A project with only previous.json readable can still be deleted, and the open session of
  // another project is kept.
  EXPECT_TRUE(mark_project_deleted(library_, "recoverable"));
  EXPECT_TRUE(library_.session) << "deleting another project keeps the session";
  // An id with no folder fails with the system's text, and no folder is created for it.
  EXPECT_EQ(error_of(mark_project_deleted(library_, "never saved")), "No such file or directory (os error 2)");
  EXPECT_FALSE(fs::exists(project_folder("never saved")));
}

}  // namespace
}  // namespace pelorin
