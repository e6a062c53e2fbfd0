#include "store/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

#include "store/io_error.h"

namespace pelorin {

Result<OpenRegularFile> open_regular_file(const std::filesystem::path& path) {
  UniqueFd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (!fd.valid()) return failure(io_error_text(errno));
  struct stat status {};
  if (::fstat(fd.get(), &status) != 0) return failure(io_error_text(errno));
  if (S_ISDIR(status.st_mode)) return failure(io_error_text(EISDIR));
  if (!S_ISREG(status.st_mode)) return failure(io_error_text(EINVAL));
  return OpenRegularFile{std::move(fd), static_cast<std::uint64_t>(status.st_size)};
}

}  // namespace pelorin
