/*
 * Checks read_revision_file against a project that the fixture writes with graph "g" and
 * attachments a1 and a2. rewrite() changes a copy of the stored record and writes it back
 * atomically, so each damage case alters one thing while the rest stays valid. The damage table
 * rebuilds the project before each case and expects the message of the first check that fails.
 * Further tests show that the validator's own text comes back for an invalid graph, and that the
 * folder must be the graph's real, unlinked folder.
 */
#include <gtest/gtest.h>

#include <functional>

#include "library_fixture.h"
#include "store/record.h"
#include "validation/validate_graph.h"

namespace pelorin {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using testing::error_of;

class ReadRevisionTest : public testing::LibraryTest {
 protected:
  // record_ keeps the record as written, so rewrite and each damage case start from the same valid
  // copy.
  void SetUp() override { record_ = testing::write_project(root_, testing::small_graph("g", {"a1", "a2"})); }

  // Rewrites current.json with a changed copy of the record.
  void rewrite(const std::function<void(Record&)>& change) {
    // A copy is changed, so record_ stays the intact reference that later cases rebuild from.
    Record changed = record_;
    change(changed);
    ASSERT_TRUE(write_record_atomic(folder() / "current.json", changed));
  }

  fs::path folder() const { return project_folder("g"); }

  Record record_;
};

TEST_F(ReadRevisionTest, IntactRecordReads) {
  Result<Record> read = read_revision_file(folder(), "current.json");
  ASSERT_TRUE(read) << read.error();
  EXPECT_EQ(read->revision, 1u);
  EXPECT_EQ(read->graph, record_.graph);
  EXPECT_EQ(read->files, record_.files);
}

TEST_F(ReadRevisionTest, DamagedProjectsAnswerTheFirstFailedCheck) {
  struct Case {
    const char* name;
    std::function<void()> damage;
    std::string expected;
  };
  // "objects" is refused as an invalid attachment record, while "objects/" gets past that check
  // and is refused as an unsafe path.
  const std::vector<Case> cases = {
      {"deleted before anything else",
       [&] {
         testing::write_text(folder() / "deleted.json", R"({"id":"g"})");
         // current.json is also garbage, so the case passes only if deleted.json is checked before
         // the record is parsed.
         testing::write_text(folder() / "current.json", "garbage");
       },
       "This saved graph has been deleted."},
      {"malformed record", [&] { testing::write_text(folder() / "current.json", "{\"revision\":"); },
       "parse error at line 1, column 13: syntax error while parsing value - unexpected end of input; "
       "expected '[', '{', or a literal"},
      {"record of the wrong shape", [&] { testing::write_text(folder() / "current.json", "[1,{}]"); },
       "a record array must hold 3 elements, but holds 2"},
      {"revision 0", [&] { rewrite([](Record& r) { r.revision = 0; }); }, "Project identity or revision mismatch."},
      {"entry missing", [&] { rewrite([](Record& r) { r.files.erase("a2"); }); }, "Committed attachment is missing."},
      {"entry outside objects", [&] { rewrite([](Record& r) { r.files["a1"] = "assets/x"; }); },
       "Invalid managed attachment record."},
      {"entry shorter than objects/", [&] { rewrite([](Record& r) { r.files["a1"] = "objects"; }); },
       "Invalid managed attachment record."},
      {"entry naming the objects folder", [&] { rewrite([](Record& r) { r.files["a1"] = "objects/"; }); },
       "Unsafe managed path."},
      {"stored object gone", [&] { fs::remove(folder() / record_.files["a2"]); },
       "No such file or directory (os error 2)"},
      {"current.json missing", [&] { fs::remove(folder() / "current.json"); },
       "No such file or directory (os error 2)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The whole project is removed and rewritten, so a removed file or object from one case does
    // not carry into the next.
    fs::remove_all(folder());
    record_ = testing::write_project(root_, testing::small_graph("g", {"a1", "a2"}));
    c.damage();
    EXPECT_EQ(error_of(read_revision_file(folder(), "current.json")), c.expected);
  }
}

TEST_F(ReadRevisionTest, InvalidGraphAnswersTheValidatorsMessage) {
  rewrite([](Record& r) { r.graph["schemaVersion"] = 2; });
  Result<Record> read = read_revision_file(folder(), "current.json");
  Record stored = record_;
  stored.graph["schemaVersion"] = 2;
  // The expected text is whatever validate_graph says about the same changed graph, so this test
  // does not fix the validator's wording.
  EXPECT_EQ(error_of(read), validate_graph(stored.graph));
}

TEST_F(ReadRevisionTest, FolderMustBeTheRealFolderOfItsGraph) {
  // The link leads to the right folder, but reading through it is still refused.
  fs::create_directory_symlink(folder(), root_ / "projects" / "linked");
  EXPECT_EQ(error_of(read_revision_file(root_ / "projects" / "linked", "current.json")),
            "Invalid managed project directory.");

  // A copy under another project's folder name holds the wrong graph id.
  const fs::path other = project_folder("other");
  fs::copy(folder(), other, fs::copy_options::recursive);
  // The copy is intact, but it sits under the name "other" while its graph id is "g", so the
  // identity check fails.
  EXPECT_EQ(error_of(read_revision_file(other, "current.json")), "Project identity or revision mismatch.");
}

}  // namespace
}  // namespace pelorin
