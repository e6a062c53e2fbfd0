#include "store/open_beneath.h"

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <string>
#include <string_view>

namespace pelorin {
namespace {

enum class Openat2 { untried, works, missing };

// What the kernel has shown of openat2 so far.
std::atomic<Openat2> openat2_state{Openat2::untried};

long call_openat2(int folder, const char* relative, int flags, std::uint64_t resolve) {
  open_how how{};
  how.flags = static_cast<std::uint64_t>(flags | O_CLOEXEC);
  how.resolve = resolve;
  return ::syscall(SYS_openat2, folder, relative, &how, sizeof how);
}

// A system call filter may answer a call it does not know with EPERM rather
// than ENOSYS (older container profiles, some service sandboxes). EPERM can
// also be a file's own answer, so the call counts as refused only when it
// refuses to find the root folder as well. What this shows is remembered.
bool openat2_refused(int error) {
  if (error == EPERM) {
    const long probe = call_openat2(AT_FDCWD, "/", O_PATH | O_DIRECTORY, 0);
    if (probe >= 0) {
      ::close(static_cast<int>(probe));
      openat2_state.store(Openat2::works, std::memory_order_relaxed);
      return false;
    }
    error = errno;
  }
  if (error != ENOSYS && error != EPERM) return false;
  openat2_state.store(Openat2::missing, std::memory_order_relaxed);
  return true;
}

// A relative path of plain names: each one opened from the folder before it,
// never "." or "..", whatever its caller checked.
bool is_plain_path(std::string_view relative) {
  for (std::size_t start = 0;;) {
    const std::size_t slash = relative.find('/', start);
    const std::string_view name = relative.substr(start, slash == std::string_view::npos ? slash : slash - start);
    if (name.empty() || name == "." || name == "..") return false;
    if (slash == std::string_view::npos) return true;
    start = slash + 1;
  }
}

// O_PATH with O_NOFOLLOW opens a link itself rather than failing: the walk
// refuses it as openat2 would.
UniqueFd refuse_link(UniqueFd fd) {
  struct stat status {};
  if (::fstat(fd.get(), &status) != 0) return UniqueFd();
  if (!S_ISLNK(status.st_mode)) return fd;
  fd.reset();
  errno = ELOOP;
  return UniqueFd();
}

// One name at a time from `folder`, `relative` checked already.
UniqueFd walk_beneath(int folder, std::string_view relative, int flags) {
  UniqueFd reached;  // the folder reached so far; invalid while at `folder`
  for (;;) {
    const std::size_t slash = relative.find('/');
    const bool last = slash == std::string_view::npos;
    const std::string name(relative.substr(0, slash));
    const int at = reached.valid() ? reached.get() : folder;
    UniqueFd next(::openat(at, name.c_str(), (last ? flags : O_PATH) | O_NOFOLLOW | O_CLOEXEC));
    if (!next.valid()) return next;
    next = refuse_link(std::move(next));
    if (last || !next.valid()) return next;
    reached = std::move(next);
    relative.remove_prefix(slash + 1);
  }
}

UniqueFd not_plain() {
  errno = EINVAL;
  return UniqueFd();
}

}  // namespace

UniqueFd open_beneath(int folder, const char* relative, int flags) {
  if (!is_plain_path(relative)) return not_plain();
  const Openat2 state = openat2_state.load(std::memory_order_relaxed);
  if (state != Openat2::missing) {
    const long fd = call_openat2(folder, relative, flags, RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS);
    if (fd >= 0) {
      if (state == Openat2::untried) openat2_state.store(Openat2::works, std::memory_order_relaxed);
      return UniqueFd(static_cast<int>(fd));
    }
    const int error = errno;
    if (state == Openat2::works || !openat2_refused(error)) {
      errno = error;
      return UniqueFd();
    }
  }
  return walk_beneath(folder, relative, flags);
}

UniqueFd open_beneath_by_walk(int folder, const char* relative, int flags) {
  if (!is_plain_path(relative)) return not_plain();
  return walk_beneath(folder, relative, flags);
}

}  // namespace pelorin
