// Start-up after a process was killed in the middle of its writes: the
// library's own leftovers go once the lock is held, and nothing else does.
#include <gtest/gtest.h>

#include "store/project_dir.h"
#include "store/project_library.h"
#include "temp_folder.h"

namespace pelorin {
namespace {

namespace fs = std::filesystem;
using testing::write_text;

class Leftovers : public ::testing::Test {
 protected:
  Leftovers() {
    fs::create_directories(project_ / "objects");
    fs::create_directories(outside_);
    write_text(outside_ / "kept.txt", "outside");
    write_text(project_ / "current.json", "{}");
  }

  testing::TempFolder folder_;
  fs::path root_ = folder_ / "library";
  fs::path project_ = project_dir_path(root_, "g");
  fs::path outside_ = folder_ / "outside";
};

TEST_F(Leftovers, TheWritersTemporaryNamesGoAndEverythingElseStays) {
  const fs::path projects = root_ / "projects";
  const std::vector<fs::path> leftovers = {
      root_ / ".tmpAb12Cd",           // settings.json being written
      project_ / ".tmpQw3rTy",        // a record being written
      projects / ".create-Ab12Cd",    // a new project being staged
      projects / ".import-Zz99Yy",    // an import being staged
  };
  for (const fs::path& file : {leftovers[0], leftovers[1]}) write_text(file, std::string(1 << 20, 'x'));
  for (const fs::path& staging : {leftovers[2], leftovers[3]}) {
    fs::create_directories(staging / "objects");
    write_text(staging / "objects" / "copy", "partial");
    write_text(staging / ".tmpAb12Cd", "record");
  }
  fs::create_symlink(outside_, leftovers[3] / "link");

  const std::vector<fs::path> others = {
      root_ / ".tmpAb12C",        root_ / ".tmpAb12Cd7", root_ / ".tmp-b12Cd", root_ / "notes.tmpAb12Cd",
      root_ / ".TMPAb12Cd",       project_ / "objects" / ".tmpAb12Cd",  projects / ".other-Ab12Cd",
      project_ / "current.json",
  };
  for (const fs::path& file : others) write_text(file, "kept");
  fs::create_directories(root_ / ".tmpFolder");
  fs::create_symlink(outside_ / "kept.txt", root_ / ".tmpLink01");
  fs::create_symlink(outside_, projects / ".create-Link01");
  // A project folder that is a link: its content is not the library's.
  write_text(outside_ / ".tmpOut001", "outside");
  fs::create_symlink(outside_, projects / "linked-project");

  Result<ProjectLibrary> library = open_project_library(root_);
  ASSERT_TRUE(library) << library.error();
  for (const fs::path& leftover : leftovers) EXPECT_FALSE(fs::exists(fs::symlink_status(leftover))) << leftover;
  for (const fs::path& file : others) EXPECT_EQ(testing::read_text(file), "kept") << file;
  EXPECT_TRUE(fs::is_directory(root_ / ".tmpFolder"));
  EXPECT_TRUE(fs::is_symlink(root_ / ".tmpLink01"));
  EXPECT_TRUE(fs::is_symlink(projects / ".create-Link01"));
  EXPECT_TRUE(fs::is_symlink(projects / "linked-project"));
  EXPECT_EQ(testing::read_text(outside_ / "kept.txt"), "outside");
  EXPECT_EQ(testing::read_text(outside_ / ".tmpOut001"), "outside");
}

TEST_F(Leftovers, NothingIsRemovedWhileAnotherInstanceHoldsTheLibrary) {
  Result<ProjectLibrary> first = open_project_library(root_);
  ASSERT_TRUE(first) << first.error();
  // The first instance's write in progress.
  write_text(project_ / ".tmpQw3rTy", "being written");
  EXPECT_FALSE(open_project_library(root_));
  EXPECT_EQ(testing::read_text(project_ / ".tmpQw3rTy"), "being written");
}

}  // namespace
}  // namespace pelorin
