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

// Set once the kernel has answered that it has no openat2.
std::atomic<bool> openat2_missing{false};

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

}  // namespace

UniqueFd open_beneath(int folder, const char* relative, int flags) {
  if (!openat2_missing.load(std::memory_order_relaxed)) {
    open_how how{};
    how.flags = static_cast<std::uint64_t>(flags | O_CLOEXEC);
    how.resolve = RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS;
    const long fd = ::syscall(SYS_openat2, folder, relative, &how, sizeof how);
    if (fd >= 0 || errno != ENOSYS) return UniqueFd(static_cast<int>(fd));
    openat2_missing.store(true, std::memory_order_relaxed);
  }
  return open_beneath_by_walk(folder, relative, flags);
}

UniqueFd open_beneath_by_walk(int folder, const char* relative, int flags) {
  std::string_view rest(relative);
  UniqueFd reached;  // the folder reached so far; invalid while at `folder`
  for (;;) {
    const std::size_t slash = rest.find('/');
    const bool last = slash == std::string_view::npos;
    const std::string name(rest.substr(0, slash));
    const int at = reached.valid() ? reached.get() : folder;
    UniqueFd next(::openat(at, name.c_str(), (last ? flags : O_PATH) | O_NOFOLLOW | O_CLOEXEC));
    if (!next.valid()) return next;
    next = refuse_link(std::move(next));
    if (last || !next.valid()) return next;
    reached = std::move(next);
    rest.remove_prefix(slash + 1);
  }
}

}  // namespace pelorin
