/*
 * Checks the exclusive lock that open_project_library takes on a library root. Opening creates the
 * projects folder and an empty library.lock. A second open is refused while the first library
 * lives, and the lock frees when the first is destroyed. A root that is a file reports the
 * system's text, and a child process started after opening doesn't keep the lock.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "store/project_library.h"
#include "temp_folder.h"

namespace pelorin {
namespace {

const char* const kAlreadyOpen = "This project library is already open in another Pelorin Graph instance.";

TEST(LibraryLockTest, OpeningCreatesProjectsFolderAndLockFile) {
  testing::TempFolder folder;
  const std::filesystem::path root = folder / "nested" / "library";
  Result<ProjectLibrary> library = open_project_library(root);
  ASSERT_TRUE(library) << library.error();
  EXPECT_TRUE(std::filesystem::is_directory(root / "projects"));
  EXPECT_EQ(std::filesystem::file_size(root / "library.lock"), 0u);
  // A freshly opened library has no project session yet.
  EXPECT_FALSE(library->session);
}

TEST(LibraryLockTest, SecondOpenIsRefusedUntilTheFirstCloses) {
  testing::TempFolder folder;
  // Wrapped in optional so reset() can destroy the library mid-test and release its lock.
  std::optional<Result<ProjectLibrary>> first(open_project_library(folder.path()));
  ASSERT_TRUE(*first);
  EXPECT_EQ(testing::error_of(open_project_library(folder.path())), kAlreadyOpen);
  first.reset();
  EXPECT_TRUE(open_project_library(folder.path()));
}

TEST(LibraryLockTest, RootThatIsAFileAnswersTheSystemText) {
  testing::TempFolder folder;
  testing::write_text(folder / "file", "");
  EXPECT_EQ(testing::error_of(open_project_library(folder / "file")), "Not a directory (os error 20)");
}

// Starts /bin/sleep and returns once it has replaced the forked image, so
// that every descriptor without close-on-exec is the only kind it still has.
pid_t spawn_sleeper() {
  int exec_done[2];
  // The pipe is close-on-exec, so the child's write end closes once exec succeeds or the child
  // exits, and the parent's read then returns 0.
  if (::pipe2(exec_done, O_CLOEXEC) != 0) return -1;
  const pid_t child = ::fork();
  if (child == 0) {
    ::execl("/bin/sleep", "sleep", "30", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(exec_done[1]);
  char byte;
  // Retries only on EINTR; any other result means the child has replaced its image or died.
  while (::read(exec_done[0], &byte, 1) < 0 && errno == EINTR) {
  }
  ::close(exec_done[0]);
  return child;
}

TEST(LibraryLockTest, ChildProcessDoesNotKeepTheLock) {
  testing::TempFolder folder;
  std::optional<Result<ProjectLibrary>> first(open_project_library(folder.path()));
  ASSERT_TRUE(*first);
  const pid_t child = spawn_sleeper();
  ASSERT_GT(child, 0);
  // The library is released while the sleeper still runs, so a second open succeeds only if the
  // child holds no inherited lock descriptor.
  first.reset();
  Result<ProjectLibrary> second = open_project_library(folder.path());
  EXPECT_TRUE(second) << second.error();
  // WNOHANG answers 0 while the child lives, showing the second open didn't succeed merely because
  // the child had exited.
  EXPECT_EQ(::waitpid(child, nullptr, WNOHANG), 0) << "the child must still run";
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
}

}  // namespace
}  // namespace pelorin
