/*
 * Drives resolve_inside and open_inside through one shared table of relative paths, against a
 * project folder that SetUp builds. Each refused path must answer one exact message. The fixture
 * plants a regular file, links that point inside, a subfolder, a FIFO, a bound socket and, where
 * permitted, a device, so each kind of non-regular target is tried. An OpenWatch made before the
 * calls then shows that refused paths open nothing in objects. returns_without_blocking keeps a
 * call that blocks on the FIFO from hanging the test.
 */
#include "store/resolve_inside.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <optional>

#include "temp_folder.h"

namespace pelorin {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

// A project folder with one stored file and the things a stored path must
// not reach: links (pointing inside), a folder, a FIFO, a socket and, where
// one may be made, a device.
class ResolveInsideTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(project_ / "objects" / "sub");
    testing::write_text(project_ / "objects" / "x", "bytes");
    fs::create_symlink("x", project_ / "objects" / "link");
    fs::create_directory_symlink("objects", project_ / "linked");
    // The FIFO is asserted because it is both a refused target and the handle
    // returns_without_blocking uses to free a stuck call.
    ASSERT_EQ(::mkfifo((project_ / "objects" / "fifo").c_str(), 0600), 0);
    socket_ = testing::bind_socket(project_ / "objects" / "socket");
    ASSERT_GE(socket_, 0);
    // Where mknod is not allowed, device_made_ stays false and the device case is left out of the
    // table instead of failing.
    device_made_ = testing::make_device(project_ / "objects" / "device");
  }

  // Only the descriptor is closed here; the socket file goes when folder_ removes the whole tree.
  void TearDown() override { ::close(socket_); }

  testing::TempFolder folder_;
  // Built from folder_, so folder_ must stay declared first, because members are initialised in
  // declaration order.
  fs::path project_ = folder_ / "project";
  int socket_ = -1;
  bool device_made_ = false;
};

// Both ways to reach a stored file, answering the failure text if any.
using Reach = std::function<std::optional<std::string>(const fs::path& base, std::string_view relative)>;
// Each entry turns its Result into an optional failure text, so one case table checks both entry
// points alike.
const std::pair<const char*, Reach> kReaches[] = {
    {"resolve_inside", [](const fs::path& base, std::string_view relative) {
       return testing::error_of(resolve_inside(base, relative));
     }},
    {"open_inside", [](const fs::path& base, std::string_view relative) {
       return testing::error_of(open_inside(base, relative));
     }},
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
  // The NUL case uses the s suffix so the std::string keeps the NUL and the text after it; a plain
  // literal would end at "objects/x" and resolve fine.
  std::vector<Case> cases = {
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
      {"objects/socket", escapes},
  };
  if (device_made_) cases.push_back({"objects/device", escapes});
  // The watch starts before any call, so an open of the FIFO, socket or device by either function
  // shows up in the final check.
  testing::OpenWatch watch(project_ / "objects");
  for (const auto& [name, reach] : kReaches) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(name) + " " + c.relative);
      std::optional<std::string> error;
      // If a call blocks opening the FIFO for reading, a writer is opened on it so the call ends
      // and this check fails instead of hanging.
      EXPECT_TRUE(testing::returns_without_blocking(project_ / "objects" / "fifo",
                                                    [&] { error = reach(project_, c.relative); }));
      EXPECT_EQ(error, c.message);
    }
  }
  EXPECT_EQ(watch.opened(), std::vector<std::string>{}) << "nothing but a regular file is opened";
}

TEST_F(ResolveInsideTest, OpenInsideOpensTheStoredFileForReading) {
  testing::OpenWatch watch(project_ / "objects");
  Result<OpenRegularFile> file = open_inside(project_, "objects/x");
  ASSERT_TRUE(file) << file.error();
  // 5 is the length of "bytes", which SetUp wrote to objects/x.
  EXPECT_EQ(file->size, 5u);
  char bytes[8] = {};
  EXPECT_EQ(::read(file->fd.get(), bytes, sizeof bytes), 5);
  EXPECT_EQ(std::string(bytes), "bytes");
  // Exactly one open of "x" is seen: the read above reuses the descriptor open_inside returned.
  EXPECT_EQ(watch.opened(), std::vector<std::string>{"x"});
}

TEST_F(ResolveInsideTest, BaseReachedThroughALinkIsCanonicalisedFirst) {
  fs::create_directory_symlink(project_, folder_ / "project-link");
  // The base is reached through a directory link, yet the answer is the canonical path under
  // project_, not a path through the link.
  Result<fs::path> path = resolve_inside(folder_ / "project-link", "objects/x");
  ASSERT_TRUE(path) << path.error();
  EXPECT_EQ(*path, fs::canonical(project_ / "objects" / "x"));
  EXPECT_EQ(testing::error_of(open_inside(folder_ / "project-link", "objects/x")), std::nullopt);
}

TEST_F(ResolveInsideTest, MissingBaseGivesTheSystemText) {
  for (const auto& [name, reach] : kReaches) {
    SCOPED_TRACE(name);
    // A missing base gives the system's ENOENT text from both functions alike.
    EXPECT_EQ(reach(folder_ / "gone", "objects/x"), "No such file or directory (os error 2)");
  }
}

}  // namespace
}  // namespace pelorin
