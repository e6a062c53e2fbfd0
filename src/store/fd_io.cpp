/*
 * Wraps read, write and fsync on a raw descriptor, retrying EINTR and turning errno into a failure
 * text.
 */
#include "store/fd_io.h"

#include <unistd.h>

#include <cerrno>

#include "store/io_error.h"

namespace pelorin {

Result<std::size_t> read_some(int fd, char* buffer, std::size_t size) {
  for (;;) {
    const ssize_t count = ::read(fd, buffer, size);
    // A count of 0 is passed through as the end of the file.
    if (count >= 0) return static_cast<std::size_t>(count);
    if (errno != EINTR) return failure(io_error_text(errno));
  }
}

Status write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t count = ::write(fd, bytes.data(), bytes.size());
    if (count < 0) {
      if (errno == EINTR) continue;
      return failure(io_error_text(errno));
    }
    // A short write advances past the bytes taken and loops for the rest.
    bytes.remove_prefix(static_cast<std::size_t>(count));
  }
  return success();
}

Status sync_to_disk(int fd) {
  if (::fsync(fd) != 0) return failure(io_error_text(errno));
  return success();
}

}  // namespace pelorin
