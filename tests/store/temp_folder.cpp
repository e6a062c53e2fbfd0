/*
 * Implements the storage tests' helpers on plain POSIX calls. It makes a unique temporary folder
 * with mkdtemp and removes it recursively, reads and writes text in binary mode, and makes a UNIX
 * socket and a character device. returns_without_blocking runs a call on its own thread and, if it
 * is still running after five seconds, opens the given FIFO for writing to free a reader stuck
 * there. OpenWatch collects inotify open events for one folder. expect_only_regular_files_opened
 * combines these to check that an opener refuses non-regular files without opening them.
 */
#include "temp_folder.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <future>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace pelorin::testing {

namespace fs = std::filesystem;

TempFolder::TempFolder() {
  std::string pattern = (fs::temp_directory_path() / "pelorin-store-XXXXXX").string();
  // mkdtemp replaces the trailing XXXXXX in place, so pattern names the made folder afterwards.
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempFolder::~TempFolder() {
  std::error_code ignored;
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  fs::remove_all(path_, ignored);
}

void write_text(const fs::path& path, std::string_view text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  // binary keeps the bytes unchanged and trunc shortens an existing file to the new text.
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

std::string read_text(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<std::string> temp_file_names(const fs::path& folder) {
  std::vector<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with(".tmp")) names.push_back(name);
  }
  return names;
}

bool returns_without_blocking(const fs::path& fifo, const std::function<void()>& call) {
  std::future<void> done = std::async(std::launch::async, call);
  if (done.wait_for(std::chrono::seconds(5)) == std::future_status::ready) {
    // get() rethrows any exception the call raised on its thread.
    done.get();
    return true;
  }
  // A reader blocked opening the FIFO returns once a writer opens it, so the writer is closed at
  // once.
  const int writer = ::open(fifo.c_str(), O_WRONLY | O_CLOEXEC);
  if (writer >= 0) ::close(writer);
  // This still waits for the call to end, so false comes back only after it has finished.
  done.get();
  return false;
}

int bind_socket(const fs::path& path) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // The zero-filled address keeps its last byte zero, so sun_path stays terminated; a longer path
  // is cut short.
  std::strncpy(address.sun_path, path.c_str(), sizeof(address.sun_path) - 1);
  if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

bool make_device(const fs::path& path) { return ::mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0; }

// IN_NONBLOCK lets opened() drain the queued events and stop instead of waiting for new ones.
OpenWatch::OpenWatch(const fs::path& folder) : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
  if (fd_ < 0 || ::inotify_add_watch(fd_, folder.c_str(), IN_OPEN) < 0) {
    throw std::runtime_error("cannot watch " + folder.string());
  }
}

OpenWatch::~OpenWatch() { ::close(fd_); }

std::vector<std::string> OpenWatch::opened() {
  std::vector<std::string> names;
  alignas(inotify_event) char buffer[4096];
  // With the queue empty, read fails with EAGAIN, which ends the loop.
  for (ssize_t length; (length = ::read(fd_, buffer, sizeof buffer)) > 0;) {
    for (ssize_t at = 0; at < length;) {
      const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
      // Events on the watched folder itself carry no name (len 0) and are skipped.
      if (event->len > 0) names.emplace_back(event->name);
      // Each record is the fixed header followed by len name bytes, so the next record starts
      // right after them.
      at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
    }
  }
  return names;
}

void expect_only_regular_files_opened(
    const fs::path& folder, const std::function<std::optional<std::string>(const fs::path&)>& open) {
  fs::create_directory(folder / "folder");
  ASSERT_EQ(::mkfifo((folder / "fifo").c_str(), 0600), 0);
  struct Case {
    const char* name;
    const char* message;
  };
  std::vector<Case> cases = {
      {"missing", "No such file or directory (os error 2)"},
      {"folder", "Is a directory (os error 21)"},
      {"fifo", "Invalid argument (os error 22)"},
  };
  // The device case is added only where mknod succeeds.
  if (make_device(folder / "device")) cases.push_back({"device", "Invalid argument (os error 22)"});
  OpenWatch watch(folder);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::optional<std::string> error;
    EXPECT_TRUE(returns_without_blocking(folder / "fifo", [&] { error = open(folder / c.name); }));
    EXPECT_EQ(error, c.message);
  }
  EXPECT_EQ(watch.opened(), std::vector<std::string>{});
}

}  // namespace pelorin::testing
