/*
 * Tests the atomic file writes of the store. write_json_atomic and write_file_atomic replace a
 * file in one step, and prepare_file_atomic lets a writer fill a temporary file that replaces the
 * target only on commit. reserve_file_beside, fill_reserved_file and commit_filled_file split the
 * same path into reserving an empty file beside the target, filling it and moving it over. Each
 * failure is expected to answer the system's error text with its number, keep the former target
 * and leave no temporary file in the folder.
 */
#include "store/atomic_write.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <optional>

#include "file_size_limit.h"
#include "temp_folder.h"

namespace pelorin {
namespace {

namespace fs = std::filesystem;
using ::testing::IsEmpty;
using testing::FileSizeLimit;
using testing::read_text;
using testing::temp_file_names;
using testing::TempFolder;
using testing::write_text;

TEST(WriteJsonAtomicTest, ReplacesTheTargetWithCompactJsonAndLeavesNoTemporaryFile) {
  TempFolder folder;
  const fs::path target = folder / "settings.json";
  // The former file has a key the new document lacks, so the write must replace the whole file
  // rather than merge into it.
  write_text(target, "{\"activeGraphId\": \"old\", \"extra\": true}");

  ASSERT_TRUE(write_json_atomic(target, {{"activeGraphId", "new"}}));
  EXPECT_EQ(read_text(target), "{\"activeGraphId\":\"new\"}");
  EXPECT_THAT(temp_file_names(folder.path()), IsEmpty());
}

TEST(WriteJsonAtomicTest, MissingFolderFailsWithTheSystemTextAndCreatesNothing) {
  TempFolder folder;
  const Status written = write_json_atomic(folder / "gone" / "settings.json", {{"a", 1}});
  ASSERT_FALSE(written);
  EXPECT_EQ(written.error(), "No such file or directory (os error 2)");
  // The missing folder is not created on the way.
  EXPECT_FALSE(fs::exists(folder / "gone"));
}

TEST(WriteJsonAtomicTest, TargetWithoutParentFolderIsRefused) {
  const Status written = write_json_atomic("settings.json", {{"a", 1}});
  ASSERT_FALSE(written);
  EXPECT_EQ(written.error(), "Missing parent directory.");
}

TEST(WriteJsonAtomicTest, FailedMoveKeepsTheTargetAndRemovesTheTemporaryFile) {
  TempFolder folder;
  const fs::path target = folder / "current.json";
  // A folder at the target's name makes the final move fail, so the error comes from the move step
  // and carries its prefix.
  fs::create_directory(target);
  write_text(target / "inside", "kept");

  const Status written = write_json_atomic(target, {{"a", 1}});
  ASSERT_FALSE(written);
  EXPECT_EQ(written.error(), "failed to persist temporary file: Is a directory (os error 21)");
  EXPECT_EQ(read_text(target / "inside"), "kept");
  EXPECT_THAT(temp_file_names(folder.path()), IsEmpty());
}

TEST(WriteFileAtomicTest, FailedWriteKeepsTheFormerContentAndRemovesTheTemporaryFile) {
  TempFolder folder;
  const fs::path target = folder / "current.json";
  write_text(target, "former");

  Status written = success();
  {
    // The limit of 16 bytes makes writing 64 bytes fail, and the block ends the limit before the
    // checks run.
    FileSizeLimit limit(16);
    written = write_file_atomic(target, std::string(64, 'x'));
  }
  ASSERT_FALSE(written);
  EXPECT_EQ(written.error(), "File too large (os error 27)");
  EXPECT_EQ(read_text(target), "former");
  EXPECT_THAT(temp_file_names(folder.path()), IsEmpty());
}

TEST(WriteFileAtomicTest, UnwritableFolderFailsAtTheTemporaryFile) {
  if (::geteuid() == 0) GTEST_SKIP() << "permissions do not bind the superuser";
  TempFolder folder;
  const fs::path target = folder / "current.json";
  write_text(target, "former");
  // Without write permission on the folder no temporary file can be created there, so the write
  // fails before the target is touched. The permissions are restored before the assertions so the
  // folder can be removed even if one of them stops the test.
  fs::permissions(folder.path(), fs::perms::owner_read | fs::perms::owner_exec);

  const Status written = write_file_atomic(target, "new");
  fs::permissions(folder.path(), fs::perms::owner_all);
  ASSERT_FALSE(written);
  EXPECT_EQ(written.error(), "Permission denied (os error 13)");
  EXPECT_EQ(read_text(target), "former");
}

TEST(PreparedFileTest, TargetChangesOnlyWhenCommittedAndAnUncommittedFileLeavesNothing) {
  TempFolder folder;
  const fs::path target = folder / "previous.json";
  write_text(target, "former");
  // The writer gets the descriptor of the temporary file and answers a Status.
  const ContentWriter write_new = [](int fd) {
    return ::write(fd, "new", 3) == 3 ? success() : failure("short write");
  };
  {
    Result<PreparedFile> abandoned = prepare_file_atomic(target, write_new);
    ASSERT_TRUE(abandoned) << abandoned.error();
    EXPECT_EQ(read_text(target), "former");
  }
  // The prepared file that was dropped without commit at the end of the block took its temporary
  // file with it.
  EXPECT_THAT(temp_file_names(folder.path()), IsEmpty());

  Result<PreparedFile> prepared = prepare_file_atomic(target, write_new);
  ASSERT_TRUE(prepared) << prepared.error();
  ASSERT_TRUE(prepared->commit());
  EXPECT_EQ(read_text(target), "new");
  EXPECT_THAT(temp_file_names(folder.path()), IsEmpty());
}

TEST(PreparedFileTest, FailureOfTheWriterIsTheAnswerAndLeavesNoTemporaryFile) {
  TempFolder folder;
  const Result<PreparedFile> prepared =
      prepare_file_atomic(folder / "current.json", [](int) { return Status(failure("disk gone")); });
  ASSERT_FALSE(prepared);
  // The writer's failure text is returned unchanged.
  EXPECT_EQ(prepared.error(), "disk gone");
  EXPECT_THAT(temp_file_names(folder.path()), IsEmpty());
  EXPECT_FALSE(fs::exists(folder / "current.json"));
}

TEST(FilledFileTest, AReservedFileStaysEmptyBesideItsTargetUntilCommittedOverIt) {
  TempFolder folder;
  const fs::path target = folder / "copy.pdf";
  write_text(target, "kept until the copy is whole");

  Result<fs::path> reserved = reserve_file_beside(target);
  ASSERT_TRUE(reserved) << reserved.error();
  EXPECT_EQ(reserved->parent_path(), folder.path());
  // The reserved file is new and empty, sits in the target's own folder and has a fresh name under
  // kTempFilePrefix.
  EXPECT_TRUE(is_fresh_name(reserved->filename().string(), kTempFilePrefix));
  EXPECT_EQ(read_text(*reserved), "");
  write_text(*reserved, "%PDF-1.7 whole");
  EXPECT_EQ(read_text(target), "kept until the copy is whole");

  ASSERT_TRUE(commit_filled_file(*reserved, target));
  EXPECT_EQ(read_text(target), "%PDF-1.7 whole");
  EXPECT_THAT(temp_file_names(folder.path()), IsEmpty());
}

TEST(FilledFileTest, BytesTheProgramHoldsFillTheReservedFileWholeOrFailWithTheSystemText) {
  TempFolder folder;
  const fs::path target = folder / "download.png";
  write_text(target, "an older picture");
  const std::string picture(64 * 1024, '\x89');

  Result<fs::path> reserved = reserve_file_beside(target);
  ASSERT_TRUE(reserved) << reserved.error();
  ASSERT_TRUE(fill_reserved_file(*reserved, picture));
  ASSERT_TRUE(commit_filled_file(*reserved, target));
  EXPECT_EQ(read_text(target), picture);

  reserved = reserve_file_beside(target);
  ASSERT_TRUE(reserved) << reserved.error();
  Status filled = success();
  {
    FileSizeLimit limit(4096);
    filled = fill_reserved_file(*reserved, picture);
  }
  ASSERT_FALSE(filled);
  EXPECT_EQ(filled.error(), "File too large (os error 27)");
  // Filling a path that was never reserved fails and does not create it.
  EXPECT_EQ(fill_reserved_file(folder / ".tmpGONE00", picture).error(), "No such file or directory (os error 2)");
  EXPECT_FALSE(fs::exists(folder / ".tmpGONE00"));
  EXPECT_EQ(read_text(target), picture);
}

TEST(FilledFileTest, ACopyOverAFileTakesItsPermissionsAndANewOneTheUsual) {
  TempFolder folder;
  // A fixed umask of 022 makes the mode of a new file predictable, and the former mask is restored
  // after the loop.
  const mode_t mask = ::umask(022);
  // Each case gives the mode of the file being replaced, or none, and the mode expected after the
  // commit. The set-user-id bit of 04755 is not carried over.
  const struct {
    std::string name;
    std::optional<mode_t> replaced;  // none: no file there
    mode_t expected;
  } cases[] = {
      {"private", 0600, 0600},
      {"group", 0640, 0640},
      {"read-only", 0444, 0444},
      {"set-id", 04755, 0755},
      {"new", std::nullopt, 0644},
  };
  for (const auto& test : cases) {
    const fs::path target = folder / test.name;
    if (test.replaced) {
      write_text(target, "older");
      ASSERT_EQ(::chmod(target.c_str(), *test.replaced), 0);
    }
    Result<fs::path> reserved = reserve_file_beside(target);
    ASSERT_TRUE(reserved) << reserved.error();
    write_text(*reserved, "newer");
    ASSERT_TRUE(commit_filled_file(*reserved, target)) << test.name;
    struct stat copied {};
    ASSERT_EQ(::stat(target.c_str(), &copied), 0);
    // The mask 07777 drops the file type bits and keeps the permission and set-id bits.
    EXPECT_EQ(copied.st_mode & 07777, test.expected) << test.name;
    EXPECT_EQ(read_text(target), "newer");
  }
  ::umask(mask);
}

TEST(FilledFileTest, FailuresNameTheirCauseKeepTheTargetAndLeaveNoTemporaryFile) {
  TempFolder folder;
  // A bare name has no parent folder to reserve in, and a parent that does not exist fails with
  // the system's text.
  EXPECT_EQ(reserve_file_beside("copy.pdf").error(), "Missing parent directory.");
  EXPECT_EQ(reserve_file_beside(folder / "gone" / "copy.pdf").error(), "No such file or directory (os error 2)");

  const fs::path folder_target = folder / "copy.pdf";
  fs::create_directory(folder_target);
  write_text(folder_target / "inside", "kept");
  Result<fs::path> reserved = reserve_file_beside(folder_target);
  ASSERT_TRUE(reserved) << reserved.error();
  const Status moved = commit_filled_file(*reserved, folder_target);
  ASSERT_FALSE(moved);
  EXPECT_EQ(moved.error(), "failed to persist temporary file: Is a directory (os error 21)");
  EXPECT_EQ(read_text(folder_target / "inside"), "kept");
  EXPECT_THAT(temp_file_names(folder.path()), IsEmpty());

  // Committing a reserved path that no longer exists fails and leaves the target's name free.
  const Status vanished = commit_filled_file(folder / ".tmpGONE00", folder / "other.pdf");
  ASSERT_FALSE(vanished);
  EXPECT_EQ(vanished.error(), "No such file or directory (os error 2)");
  EXPECT_FALSE(fs::exists(folder / "other.pdf"));
}

}  // namespace
}  // namespace pelorin
