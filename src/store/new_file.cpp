/*
 * Creates files exclusively with O_EXCL and O_NOFOLLOW, then writes all the bytes and syncs them
 * before reporting success.
 */
#include "store/new_file.h"

#include <fcntl.h>

#include <cerrno>

#include "store/fd_io.h"
#include "store/io_error.h"

namespace pelorin {

Result<UniqueFd> create_new_file(const std::filesystem::path& path) {
  UniqueFd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
  if (!fd.valid()) return failure(io_error_text(errno));
  return fd;
}

Status write_new_file(const std::filesystem::path& path, std::string_view bytes) {
  Result<UniqueFd> fd = create_new_file(path);
  if (!fd) return failure(fd.error());
  // A failed write returns its status without syncing, and the created file is not removed here.
  if (Status written = write_all(fd->get(), bytes); !written) return written;
  return sync_to_disk(fd->get());
}

}  // namespace pelorin
