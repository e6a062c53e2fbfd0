#include "store/temp_path.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>

#include "store/uuid.h"
#include "temp_folder.h"

namespace pelorin {
namespace {

namespace fs = std::filesystem;
using ::testing::MatchesRegex;

TEST(TempPathTest, FileIsNewUnderPrefixAndSixRandomCharactersAndRemovedUnlessKept) {
  testing::TempFolder folder;
  fs::path removed, kept;
  {
    Result<TempFile> first = create_temp_file(folder.path(), ".tmp");
    Result<TempFile> second = create_temp_file(folder.path(), ".tmp");
    ASSERT_TRUE(first) << first.error();
    ASSERT_TRUE(second) << second.error();
    EXPECT_THAT(first->path.path().filename().string(), MatchesRegex("\\.tmp[A-Za-z0-9]{6}"));
    EXPECT_NE(first->path.path(), second->path.path());
    EXPECT_EQ(first->path.path().parent_path(), folder.path());
    removed = first->path.path();
    kept = second->path.path();
    second->path.keep();
  }
  EXPECT_FALSE(fs::exists(removed));
  EXPECT_TRUE(fs::exists(kept));
}

TEST(TempPathTest, FolderIsRemovedWithItsContent) {
  testing::TempFolder folder;
  fs::path staging;
  {
    Result<TempPath> dir = create_temp_dir(folder.path(), ".create-");
    ASSERT_TRUE(dir) << dir.error();
    staging = dir->path();
    EXPECT_THAT(staging.filename().string(), MatchesRegex("\\.create-[A-Za-z0-9]{6}"));
    fs::create_directories(staging / "objects" / "x");
    TempPath moved = std::move(*dir);
    EXPECT_TRUE(fs::is_directory(staging));
  }
  EXPECT_FALSE(fs::exists(staging));
}

TEST(TempPathTest, MissingFolderGivesTheSystemText) {
  testing::TempFolder folder;
  Result<TempFile> file = create_temp_file(folder / "gone", ".tmp");
  ASSERT_FALSE(file);
  EXPECT_EQ(file.error(), "No such file or directory (os error 2)");
}

TEST(UuidTest, RandomVersion4InLowerCase) {
  std::set<std::string> seen;
  for (int i = 0; i < 100; ++i) {
    const std::string id = new_uuid_v4();
    EXPECT_THAT(id, MatchesRegex("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}"));
    seen.insert(id);
  }
  EXPECT_EQ(seen.size(), 100u);
}

}  // namespace
}  // namespace pelorin
