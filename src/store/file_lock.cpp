/*
 * Takes flock's exclusive lock without waiting, turning a refusal into the operating system's
 * text.
 */
#include "store/file_lock.h"

#include <sys/file.h>

#include <cerrno>

#include "store/io_error.h"

namespace pelorin {

Status try_lock_exclusive(int fd) {
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) return failure(io_error_text(errno));
  return success();
}

}  // namespace pelorin
