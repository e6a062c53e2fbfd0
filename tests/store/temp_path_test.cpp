/*
 * Tests the temporary-name helpers. create_temp_file and create_temp_dir each make a new entry
 * named by the prefix plus six alphanumeric characters, and remove it on destruction unless it is
 * kept. create_with_fresh_name draws a new name while the creator answers EEXIST, and stops at
 * once on any other error. A further test checks that new_uuid_v4 gives the lowercase version-4
 * form and that 100 draws are all distinct.
 */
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
using testing::error_of;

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
    // keep() leaves the second file in place when its TempFile ends with the block; the first one
    // is removed.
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
    // The move hands removal over to moved, so the folder stays until the block ends and is then
    // removed with its content.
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

TEST(TempPathTest, ANameThatExistsIsDrawnAgainUpTo65536TimesThenTooManyTemporaryFilesExist) {
  testing::TempFolder folder;
  std::set<fs::path> drawn;
  int calls = 0;
  const auto exists_until = [&](int success_at) {
    // success_at is captured by value because the returned lambda outlives the call to
    // exists_until; drawn and calls are shared by reference.
    return [&, success_at](const fs::path& candidate) {
      drawn.insert(candidate);
      // With success_at 3 the answers are EEXIST, EEXIST, then 0; with 0 no call ever matches, so
      // every draw collides.
      return ++calls == success_at ? 0 : EEXIST;
    };
  };
  Result<fs::path> third = create_with_fresh_name(folder.path(), ".tmp", exists_until(3));
  ASSERT_TRUE(third) << third.error();
  EXPECT_EQ(calls, 3);
  // Three distinct candidates show that each retry draws a new name.
  EXPECT_EQ(drawn.size(), 3u);

  calls = 0;
  Result<fs::path> none = create_with_fresh_name(folder.path(), ".tmp", exists_until(0));
  ASSERT_FALSE(none);
  EXPECT_EQ(none.error(), "too many temporary files exist");
  EXPECT_EQ(calls, 65'536);

  calls = 0;
  Result<fs::path> denied = create_with_fresh_name(folder.path(), ".tmp", [&](const fs::path&) {
    ++calls;
    return EACCES;
  });
  EXPECT_EQ(error_of(denied), "Permission denied (os error 13)");
  // EACCES is not EEXIST, so there is a single attempt and the system's text comes back.
  EXPECT_EQ(calls, 1);
}

TEST(UuidTest, RandomVersion4InLowerCase) {
  std::set<std::string> seen;
  for (int i = 0; i < 100; ++i) {
    const std::string id = new_uuid_v4();
    EXPECT_THAT(id, MatchesRegex("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}"));
    seen.insert(id);
  }
  // 100 entries in the set means no id repeated.
  EXPECT_EQ(seen.size(), 100u);
}

}  // namespace
}  // namespace pelorin
