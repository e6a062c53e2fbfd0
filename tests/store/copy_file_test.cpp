/*
 * Tests two copies of the store. copy_file_verified copies a source into a target it creates
 * itself, and refuses a name that already exists, even as a link, as well as a source that is not
 * a regular file. It also checks that the source ends at the length it had when the copy began.
 * copy_file_into_place takes a file already opened by open_regular_file, copies it through a
 * temporary folder and gives the target's name only to a complete copy.
 */
#include "store/copy_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <optional>
#include <thread>
#include <vector>

#include "temp_folder.h"

namespace pelorin {
namespace {

namespace fs = std::filesystem;
using testing::read_text;
using testing::TempFolder;
using testing::write_text;

TEST(CopyFileVerifiedTest, CopiesEveryByteAndAnswersTheCount) {
  TempFolder folder;
  // The sizes cover an empty file, exactly 8192 bytes, and three times 8192 plus 5; the bytes i *
  // 7 vary and include zeros.
  for (const std::size_t size : {std::size_t{0}, std::size_t{8192}, std::size_t{3 * 8192 + 5}}) {
    SCOPED_TRACE(size);
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(i * 7);
    write_text(folder / "source", bytes);
    const fs::path target = folder / ("copy-" + std::to_string(size));

    Result<std::uint64_t> copied = copy_file_verified(folder / "source", target);
    ASSERT_TRUE(copied) << copied.error();
    EXPECT_EQ(*copied, size);
    EXPECT_EQ(read_text(target), bytes);
  }
}

TEST(CopyFileVerifiedTest, ExistingTargetOrLinkIsNotWrittenThrough) {
  TempFolder folder;
  write_text(folder / "source", "new");
  write_text(folder / "existing", "old");
  // The link points at a name that does not exist, yet the copy still counts it as taken and does
  // not create its destination.
  fs::create_symlink(folder / "link-destination", folder / "link");

  for (const char* target : {"existing", "link"}) {
    SCOPED_TRACE(target);
    Result<std::uint64_t> copied = copy_file_verified(folder / "source", folder / target);
    ASSERT_FALSE(copied);
    EXPECT_EQ(copied.error(), "File exists (os error 17)");
  }
  EXPECT_EQ(read_text(folder / "existing"), "old");
  EXPECT_FALSE(fs::exists(folder / "link-destination"));
}

TEST(CopyFileVerifiedTest, SourceThatIsNoRegularFileIsRefusedWithoutReading) {
  TempFolder folder;
  testing::expect_only_regular_files_opened(folder.path(), [&](const fs::path& source) {
    // error_of gives the error text of a result, or nothing on success.
    return testing::error_of(copy_file_verified(source, folder / "target"));
  });
  EXPECT_FALSE(fs::exists(folder / "target"));
}

TEST(CopyFileVerifiedTest, SourceLongerThanItsReportedLengthIsReadOnlyOneBytePast) {
  // Kernel status files report a length of 0 but hold text, like a source
  // that grew after it was opened.
  TempFolder folder;
  Result<std::uint64_t> copied = copy_file_verified("/proc/self/status", folder / "target");
  ASSERT_FALSE(copied);
  EXPECT_EQ(copied.error(), "Source changed while being copied. Import again.");
  // The one byte read past the reported length of 0 stays in the target.
  EXPECT_EQ(fs::file_size(folder / "target"), 1u);
}

// Changes the source as soon as the copy has created its target, that is
// after the copy has taken the source's length and before it can finish
// reading a source this large.
void change_source_while_copying(const fs::path& source, const fs::path& target, bool grow) {
  while (!fs::exists(target)) std::this_thread::yield();
  if (grow) {
    const int fd = ::open(source.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    ASSERT_EQ(::write(fd, "more", 4), 4);
    ::close(fd);
  } else {
    fs::resize_file(source, 100);
  }
}

TEST(CopyFileVerifiedTest, SourceThatGrowsOrShrinksDuringTheCopyIsRefused) {
  // A sparse 64 MiB source takes long enough to read that the changing thread acts in the middle
  // of the copy.
  constexpr std::uintmax_t kSourceSize = 64u * 1024 * 1024;  // sparse: costs no disk
  TempFolder folder;
  for (const bool grow : {true, false}) {
    SCOPED_TRACE(grow ? "grows" : "shrinks");
    const fs::path source = folder / "source";
    const fs::path target = folder / "target";
    write_text(source, "");
    fs::resize_file(source, kSourceSize);
    // The target of the former round is removed because the copy would refuse it, and because the
    // changer waits for the target to appear.
    fs::remove(target);

    std::thread changer(change_source_while_copying, source, target, grow);
    Result<std::uint64_t> copied = copy_file_verified(source, target);
    changer.join();
    ASSERT_FALSE(copied);
    EXPECT_EQ(copied.error(), "Source changed while being copied. Import again.");
    // The copy writes at most one byte past the length it started with.
    EXPECT_LE(fs::file_size(target), kSourceSize + 1);
  }
}

std::vector<std::string> names_in(const fs::path& folder) {
  std::vector<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// Opens `source` as a caller does before it copies the file into place.
Result<std::uint64_t> open_and_copy_into_place(const fs::path& source, const fs::path& temp_folder,
                                               const fs::path& target) {
  Result<OpenRegularFile> file = open_regular_file(source);
  // A source that cannot be opened, as in the missing case, fails here with the system's text.
  if (!file) return failure(file.error());
  return copy_file_into_place(*file, temp_folder, target);
}

TEST(CopyFileIntoPlaceTest, OnlyACompleteCopyGetsTheTargetsNameAndNoTemporaryFileStays) {
  TempFolder folder;
  fs::create_directory(folder / "temp");
  fs::create_directory(folder / "objects");
  write_text(folder / "source", "complete bytes");
  write_text(folder / "objects" / "existing", "old");
  struct Case {
    fs::path source;
    const char* target;
    std::optional<std::string> error;
  };
  const Case cases[] = {
      {folder / "source", "copy", std::nullopt},
      // Reports a length of 0 but holds text: a source that changed.
      {"/proc/self/status", "changed", "Source changed while being copied. Import again."},
      {folder / "source", "existing", "File exists (os error 17)"},
      {folder / "missing", "missing", "No such file or directory (os error 2)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    Result<std::uint64_t> copied = open_and_copy_into_place(c.source, folder / "temp", folder / "objects" / c.target);
    EXPECT_EQ(testing::error_of(copied), c.error);
    // After every case, success or failure, the temporary folder is empty.
    EXPECT_TRUE(fs::is_empty(folder / "temp"));
  }
  // Unlike copy_file_verified, the changed source leaves no partial target behind.
  EXPECT_EQ(names_in(folder / "objects"), (std::vector<std::string>{"copy", "existing"}));
  EXPECT_EQ(read_text(folder / "objects" / "copy"), "complete bytes");
  EXPECT_EQ(read_text(folder / "objects" / "existing"), "old");
}

}  // namespace
}  // namespace pelorin
