// Opening the library at start-up under its exclusive lock.
#include <fcntl.h>

#include <cerrno>
#include <system_error>

#include "store/file_lock.h"
#include "store/io_error.h"
#include "store/leftovers.h"
#include "store/project_library.h"

namespace pelorin {

Result<ProjectLibrary> open_project_library(const std::filesystem::path& root) {
  std::error_code error;
  std::filesystem::create_directories(root / "projects", error);
  if (error) return failure(io_error_text(error));

  // Never truncated or written: the file exists only to carry the lock.
  // O_CLOEXEC keeps the lock out of every child process (web processes,
  // helpers), which would otherwise hold it beyond our own exit.
  const std::filesystem::path lock_path = root / "library.lock";
  UniqueFd lock(::open(lock_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666));
  if (!lock.valid()) return failure(io_error_text(errno));
  if (!try_lock_exclusive(lock.get())) {
    return failure("This project library is already open in another Pelorin Graph instance.");
  }
  remove_leftovers(root);
  return ProjectLibrary{root, std::nullopt, std::move(lock)};
}

}  // namespace pelorin
