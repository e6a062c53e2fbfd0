/*
 * Thin wrappers over stat and lstat that turn errno into OS text; only path_exists reads ENOENT as
 * a plain false, so EACCES or ENOTDIR still fail.
 */
#include "store/path_query.h"

#include <cerrno>

#include "store/io_error.h"

namespace pelorin {

Result<bool> path_exists(const std::filesystem::path& path) {
  struct stat status {};
  if (::stat(path.c_str(), &status) == 0) return true;
  if (errno == ENOENT) return false;
  return failure(io_error_text(errno));
}

Result<struct stat> own_attributes(const std::filesystem::path& path) {
  struct stat status {};
  if (::lstat(path.c_str(), &status) != 0) return failure(io_error_text(errno));
  return status;
}

}  // namespace pelorin
