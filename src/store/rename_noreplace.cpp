/*
 * Renames with renameat2 and RENAME_NOREPLACE, and flushes the target's parent folder only after
 * the rename has succeeded.
 */
#include "store/rename_noreplace.h"

#include <fcntl.h>
#include <stdio.h>

#include <cerrno>

#include "store/atomic_write.h"
#include "store/io_error.h"

namespace pelorin {

Status rename_noreplace(const std::filesystem::path& source, const std::filesystem::path& target) {
  // With AT_FDCWD, relative paths count from the working directory.
  if (::renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) != 0) {
    return failure(io_error_text(errno));
  }
  sync_directory_after_move(target.parent_path());
  return success();
}

}  // namespace pelorin
