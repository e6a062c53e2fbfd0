#include "store/open_beneath.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "temp_folder.h"

namespace pelorin {
namespace {

namespace fs = std::filesystem;

struct Opener {
  const char* name;
  UniqueFd (*open)(int folder, const char* relative, int flags);
};

void PrintTo(const Opener& opener, std::ostream* out) { *out << opener.name; }

// A folder with a file two folders down, and the links that must not be
// followed: one for the file itself, one for a folder on the way, both
// pointing inside, and one to a file outside the folder.
class OpenBeneathTest : public ::testing::TestWithParam<Opener> {
 protected:
  void SetUp() override {
    fs::create_directories(base_ / "a" / "b");
    testing::write_text(base_ / "a" / "b" / "file", "inside");
    testing::write_text(folder_ / "outside", "outside");
    fs::create_symlink("file", base_ / "a" / "b" / "link");
    fs::create_symlink(folder_ / "outside", base_ / "a" / "b" / "escape");
    fs::create_directory_symlink("a", base_ / "linked");
    base_fd_.reset(::open(base_.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    ASSERT_TRUE(base_fd_.valid());
  }

  // The errno of opening `relative` for reading, 0 when it opened.
  int open_error(const char* relative, int flags = O_RDONLY) {
    errno = 0;
    UniqueFd fd = GetParam().open(base_fd_.get(), relative, flags);
    return fd.valid() ? 0 : errno;
  }

  testing::TempFolder folder_;
  fs::path base_ = folder_ / "base";
  UniqueFd base_fd_;
};

TEST_P(OpenBeneathTest, OpensAFileReachedWithoutLinks) {
  UniqueFd fd = GetParam().open(base_fd_.get(), "a/b/file", O_RDONLY);
  ASSERT_TRUE(fd.valid()) << errno;
  char bytes[16] = {};
  EXPECT_EQ(::read(fd.get(), bytes, sizeof bytes), 6);
  EXPECT_EQ(std::string(bytes), "inside");
  EXPECT_NE(::fcntl(fd.get(), F_GETFD) & FD_CLOEXEC, 0);
}

TEST_P(OpenBeneathTest, ALinkAnywhereOnTheWayOrANameThatIsNotPlainFails) {
  struct Case {
    const char* relative;
    int flags;
    int error;
  };
  const Case cases[] = {
      {"a/b/link", O_RDONLY, ELOOP},
      {"a/b/link", O_PATH, ELOOP},
      {"a/b/escape", O_RDONLY, ELOOP},
      {"linked/b/file", O_RDONLY, ELOOP},
      {"linked/b/file", O_PATH, ELOOP},
      {"a/b/missing", O_RDONLY, ENOENT},
      {"a/b/file/more", O_RDONLY, ENOTDIR},
      // Only plain names, whatever the caller checked: the walk never
      // climbs out of the folder nor stays in it.
      {"a/../a/b/file", O_RDONLY, EINVAL},
      {"a/./b/file", O_RDONLY, EINVAL},
      {"a//b/file", O_RDONLY, EINVAL},
      {"..", O_PATH, EINVAL},
      {".", O_PATH, EINVAL},
      {"", O_PATH, EINVAL},
      {"/etc/passwd", O_RDONLY, EINVAL},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.relative) + (c.flags == O_PATH ? " (O_PATH)" : ""));
    EXPECT_EQ(open_error(c.relative, c.flags), c.error);
  }
}

INSTANTIATE_TEST_SUITE_P(Openers, OpenBeneathTest,
                         ::testing::Values(Opener{"OpenAt2", open_beneath}, Opener{"Walk", open_beneath_by_walk}),
                         [](const ::testing::TestParamInfo<Opener>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace pelorin
