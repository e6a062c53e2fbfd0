#include "store/resolve_inside.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "temp_folder.h"

namespace pelorin {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

// A project folder with one stored file and the things a stored path must
// not reach: links (pointing inside), a folder, a FIFO.
class ResolveInsideTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(project_ / "objects" / "sub");
    testing::write_text(project_ / "objects" / "x", "bytes");
    fs::create_symlink("x", project_ / "objects" / "link");
    fs::create_directory_symlink("objects", project_ / "linked");
    ASSERT_EQ(::mkfifo((project_ / "objects" / "fifo").c_str(), 0600), 0);
  }

  testing::TempFolder folder_;
  fs::path project_ = folder_ / "project";
};

TEST_F(ResolveInsideTest, StoredFileResolvesToItsCanonicalPath) {
  Result<fs::path> path = resolve_inside(project_, "objects/x");
  ASSERT_TRUE(path) << path.error();
  EXPECT_EQ(*path, fs::canonical(project_ / "objects" / "x"));
}

TEST_F(ResolveInsideTest, RefusedPathsAnswerTheirMessage) {
  const std::string unsafe = "Unsafe managed path.";
  const std::string link = "Symbolic links are not accepted in projects.";
  const std::string escapes = "File escapes its project or is not a regular file.";
  const std::string missing = "No such file or directory (os error 2)";
  struct Case {
    std::string relative;
    std::string message;
  };
  const Case cases[] = {
      {"", unsafe},
      {"objects//x", unsafe},
      {"./objects/x", unsafe},
      {"objects/x/", unsafe},
      {"/objects/x", unsafe},
      {"objects/../x", unsafe},
      {"objects/x:y", unsafe},
      {"objects\\x", unsafe},
      {"missing/../x", missing},
      {"objects/nothing", missing},
      {"objects/x\0/../../etc"s, "Invalid argument (os error 22)"},
      {"objects/x/more", "Not a directory (os error 20)"},
      {"objects/link", link},
      {"linked/x", link},
      {"objects", escapes},
      {"objects/sub", escapes},
      {"objects/fifo", escapes},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.relative);
    Result<fs::path> path = resolve_inside(project_, c.relative);
    ASSERT_FALSE(path) << *path;
    EXPECT_EQ(path.error(), c.message);
  }
}

TEST_F(ResolveInsideTest, BaseReachedThroughALinkIsCanonicalisedFirst) {
  fs::create_directory_symlink(project_, folder_ / "project-link");
  Result<fs::path> path = resolve_inside(folder_ / "project-link", "objects/x");
  ASSERT_TRUE(path) << path.error();
  EXPECT_EQ(*path, fs::canonical(project_ / "objects" / "x"));
}

TEST_F(ResolveInsideTest, MissingBaseGivesTheSystemText) {
  Result<fs::path> path = resolve_inside(folder_ / "gone", "objects/x");
  ASSERT_FALSE(path);
  EXPECT_EQ(path.error(), "No such file or directory (os error 2)");
}

}  // namespace
}  // namespace pelorin
