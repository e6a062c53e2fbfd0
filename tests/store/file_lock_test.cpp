/*
 * Tests try_lock_exclusive on a lock file. A second descriptor opened on the same file is refused
 * with the EAGAIN text until the holder's descriptor is closed, and closing some other descriptor
 * of the file keeps the lock. A child process started while the file is locked keeps the lock only
 * if the descriptor lacks O_CLOEXEC.
 */
#include "store/file_lock.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "common/unique_fd.h"
#include "temp_folder.h"

namespace pelorin {
namespace {

// The text a refused lock answers, which is the system's EAGAIN message.
constexpr const char* kHeld = "Resource temporarily unavailable (os error 11)";

class FileLockTest : public ::testing::Test {
 protected:
  UniqueFd open_lock_file(int extra_flags = O_CLOEXEC) const {
    // Each call opens a new descriptor and creates the file if needed; the flags default to
    // close-on-exec.
    return UniqueFd(::open(lock_path_.c_str(), O_RDWR | O_CREAT | extra_flags, 0644));
  }

  testing::TempFolder folder_;
  std::filesystem::path lock_path_ = folder_ / "library.lock";
};

TEST_F(FileLockTest, SecondLockFailsUntilTheFirstHolderClosesItsFile) {
  UniqueFd first = open_lock_file();
  ASSERT_TRUE(try_lock_exclusive(first.get()));

  UniqueFd second = open_lock_file();
  Status refused = try_lock_exclusive(second.get());
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error(), kHeld);

  first.reset();
  EXPECT_TRUE(try_lock_exclusive(second.get()));
}

TEST_F(FileLockTest, ClosingAnotherDescriptorOfTheFileKeepsTheLock) {
  UniqueFd holder = open_lock_file();
  ASSERT_TRUE(try_lock_exclusive(holder.get()));
  // A descriptor opened and closed at once; its close does not release the lock held through
  // holder.
  open_lock_file().reset();

  UniqueFd other = open_lock_file();
  EXPECT_FALSE(try_lock_exclusive(other.get()));
}

// Starts a program that outlives the test's own descriptors; ends it by its
// process id.
class ChildProcess {
 public:
  ChildProcess() {
    char* const argv[] = {const_cast<char*>("sleep"), const_cast<char*>("30"), nullptr};
    // The child only sleeps; the destructor kills and reaps it so the test does not wait out its
    // 30 seconds.
    started_ = ::posix_spawn(&pid_, "/bin/sleep", nullptr, nullptr, argv, environ) == 0;
  }
  ~ChildProcess() {
    if (!started_) return;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
  bool started() const { return started_; }

 private:
  pid_t pid_ = 0;
  bool started_ = false;
};

TEST_F(FileLockTest, ChildProcessStartedWhileLockedDoesNotKeepTheLock) {
  UniqueFd holder = open_lock_file();
  ASSERT_TRUE(try_lock_exclusive(holder.get()));
  ChildProcess child;
  ASSERT_TRUE(child.started());
  // After this close, the child's inherited copy is the only descriptor left that could hold the
  // lock.
  holder.reset();

  UniqueFd next = open_lock_file();
  EXPECT_TRUE(try_lock_exclusive(next.get()));
}

TEST_F(FileLockTest, InheritedDescriptorWouldKeepTheLockInTheChild) {
  // The counterpart of the test above: without close-on-exec the child holds
  // the lock, which is why the lock file is opened with O_CLOEXEC.
  UniqueFd holder = open_lock_file(0);
  ASSERT_TRUE(try_lock_exclusive(holder.get()));
  ChildProcess child;
  ASSERT_TRUE(child.started());
  holder.reset();

  UniqueFd next = open_lock_file();
  Status refused = try_lock_exclusive(next.get());
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error(), kHeld);
}

}  // namespace
}  // namespace pelorin
