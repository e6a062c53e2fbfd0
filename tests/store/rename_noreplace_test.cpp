/*
 * Checks rename_noreplace on real temporary folders. A staging folder moves to a free name and
 * takes its content with it. When anything already holds the target name, the move is refused with
 * the system's EEXIST text, and both the staging folder and the existing entry stay where they
 * were.
 */
#include "store/rename_noreplace.h"

#include <gtest/gtest.h>

#include "temp_folder.h"

namespace pelorin {
namespace {

namespace fs = std::filesystem;
using testing::error_of;
using testing::read_text;
using testing::TempFolder;
using testing::write_text;

TEST(RenameNoreplace, MovesAFolderIntoAFreeName) {
  TempFolder temp;
  fs::create_directory(temp / ".staging");
  write_text(temp / ".staging/current.json", "new");
  // ASSERT, not EXPECT, so the content check below never reads from a project folder that was not
  // made.
  ASSERT_TRUE(rename_noreplace(temp / ".staging", temp / "project"));
  EXPECT_FALSE(fs::exists(temp / ".staging"));
  EXPECT_EQ(read_text(temp / "project/current.json"), "new");
}

TEST(RenameNoreplace, NeverReplacesWhatIsThereAlready) {
  struct Case {
    const char* name;
    void (*make_target)(const fs::path&);
  };
  // The dangling link exists only as a link entry, so a check that followed links would find
  // nothing there and let the rename replace it.
  const Case cases[] = {
      {"an empty folder", [](const fs::path& target) { fs::create_directory(target); }},
      {"a file", [](const fs::path& target) { write_text(target, "old"); }},
      {"a dangling link", [](const fs::path& target) { fs::create_symlink("nowhere", target); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder temp;
    fs::create_directory(temp / ".staging");
    c.make_target(temp / "project");
    EXPECT_EQ(error_of(rename_noreplace(temp / ".staging", temp / "project")), "File exists (os error 17)");
    EXPECT_TRUE(fs::is_directory(temp / ".staging"));
    // symlink_status rather than status, so a dangling link still counts as present; status would
    // follow it to "nowhere" and report no file.
    EXPECT_TRUE(fs::exists(fs::symlink_status(temp / "project")));
  }
}

}  // namespace
}  // namespace pelorin
