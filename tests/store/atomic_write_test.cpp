#include "store/atomic_write.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>

#include "temp_folder.h"

namespace pelorin {
namespace {

namespace fs = std::filesystem;
using ::testing::IsEmpty;
using testing::read_text;
using testing::temp_file_names;
using testing::TempFolder;
using testing::write_text;

TEST(WriteJsonAtomicTest, ReplacesTheTargetWithCompactJsonAndLeavesNoTemporaryFile) {
  TempFolder folder;
  const fs::path target = folder / "settings.json";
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
  fs::create_directory(target);
  write_text(target / "inside", "kept");

  const Status written = write_json_atomic(target, {{"a", 1}});
  ASSERT_FALSE(written);
  EXPECT_EQ(written.error(), "failed to persist temporary file: Is a directory (os error 21)");
  EXPECT_EQ(read_text(target / "inside"), "kept");
  EXPECT_THAT(temp_file_names(folder.path()), IsEmpty());
}

// Makes writes beyond `bytes` fail with EFBIG for the life of the object.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    previous_handler_ = std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{bytes, saved_.rlim_max};
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, previous_handler_);
  }

 private:
  rlimit saved_{};
  void (*previous_handler_)(int) = nullptr;
};

TEST(WriteFileAtomicTest, FailedWriteKeepsTheFormerContentAndRemovesTheTemporaryFile) {
  TempFolder folder;
  const fs::path target = folder / "current.json";
  write_text(target, "former");

  Status written = success();
  {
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
  fs::permissions(folder.path(), fs::perms::owner_read | fs::perms::owner_exec);

  const Status written = write_file_atomic(target, "new");
  fs::permissions(folder.path(), fs::perms::owner_all);
  ASSERT_FALSE(written);
  EXPECT_EQ(written.error(), "Permission denied (os error 13)");
  EXPECT_EQ(read_text(target), "former");
}

}  // namespace
}  // namespace pelorin
