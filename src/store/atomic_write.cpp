/*
 * Writes state files by filling a temporary file beside the target, flushing it, renaming it over
 * the target and then flushing the folder. prepare_file_atomic makes the temporary file and hands
 * its name to PreparedFile, whose commit does the rename. reserve_file_beside, fill_reserved_file
 * and commit_filled_file split the same steps for a file that an outside writer fills. The folder
 * flush after each move goes through a replaceable, process-wide function pointer.
 */
#include "store/atomic_write.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <stdio.h>

#include <atomic>
#include <cerrno>
#include <cstdio>

#include "common/unique_fd.h"
#include "store/fd_io.h"
#include "store/io_error.h"
#include "store/json_text.h"

namespace pelorin {

Status sync_directory(const std::filesystem::path& folder) {
  // O_DIRECTORY makes a path that is not a folder fail here instead of being flushed as a file.
  UniqueFd fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!fd.valid()) return failure(io_error_text(errno));
  return sync_to_disk(fd.get());
}

namespace {

std::atomic<DirectorySync> directory_sync_after_move{sync_directory};

}  // namespace

void sync_directory_after_move(const std::filesystem::path& folder) {
  if (Status synced = directory_sync_after_move.load()(folder); !synced) {
    std::fprintf(stderr, "Pelorin Graph: the move into \"%s\" is done, but flushing the folder failed: %s\n",
                 folder.c_str(), synced.error().c_str());
  }
}

// exchange swaps in the new function and answers the previous one, so a test can put the real
// flush back afterwards.
DirectorySync replace_directory_sync_after_move(DirectorySync sync) { return directory_sync_after_move.exchange(sync); }

Result<PreparedFile> prepare_file_atomic(const std::filesystem::path& target, const ContentWriter& write) {
  const std::filesystem::path folder = target.parent_path();
  if (folder.empty()) return failure("Missing parent directory.");

  Result<TempFile> temp = create_temp_file(folder, kTempFilePrefix);
  if (!temp) return failure(temp.error());
  if (Status written = write(temp->fd.get()); !written) return failure(written.error());
  if (Status synced = sync_to_disk(temp->fd.get()); !synced) return failure(synced.error());
  // The descriptor is closed before the move; the name stays owned by the TempPath, which
  // PreparedFile takes over.
  temp->fd.reset();
  return PreparedFile(target, std::move(temp->path));
}

Status PreparedFile::commit() {
  if (::rename(temp_.path().c_str(), target_.c_str()) != 0) {
    return failure("failed to persist temporary file: " + io_error_text(errno));
  }
  // The temporary name no longer exists after the rename, so keep stops the TempPath from trying
  // to remove it.
  temp_.keep();
  sync_directory_after_move(target_.parent_path());
  return success();
}

Result<std::filesystem::path> reserve_file_beside(const std::filesystem::path& target) {
  const std::filesystem::path folder = target.parent_path();
  if (folder.empty()) return failure("Missing parent directory.");
  Result<TempFile> temp = create_temp_file(folder, kTempFilePrefix);
  if (!temp) return failure(temp.error());
  // keep leaves the empty file in place when temp goes out of scope; only its path is answered.
  temp->path.keep();
  return temp->path.path();
}

Status fill_reserved_file(const std::filesystem::path& reserved, std::string_view bytes) {
  // Without O_CREAT the reserved file must still exist; O_TRUNC drops anything written before and
  // O_NOFOLLOW refuses a link in its place.
  UniqueFd fd(::open(reserved.c_str(), O_WRONLY | O_TRUNC | O_NOFOLLOW | O_CLOEXEC));
  if (!fd.valid()) return failure(io_error_text(errno));
  return write_all(fd.get(), bytes);
}

namespace {

// A copy that replaces a regular file takes its permissions, so that a file
// the user kept private stays private; set-id bits are not carried over.
Status keep_permissions_of(const std::filesystem::path& target, int fd) {
  struct stat replaced {};
  // A missing target, or one that is not a regular file (lstat does not follow links), leaves the
  // temporary file's own mode.
  if (::lstat(target.c_str(), &replaced) != 0 || !S_ISREG(replaced.st_mode)) return success();
  // The mask keeps only the permission bits: a target with mode 04750 gives the copy 0750.
  if (::fchmod(fd, replaced.st_mode & 0777) != 0) return failure(io_error_text(errno));
  return success();
}

}  // namespace

Status commit_filled_file(const std::filesystem::path& filled, const std::filesystem::path& target) {
  // Owning the name from the start means every early return below removes the filled file.
  TempPath temp(filled);
  UniqueFd fd(::open(filled.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
  if (!fd.valid()) return failure(io_error_text(errno));
  if (Status kept = keep_permissions_of(target, fd.get()); !kept) return failure(kept.error());
  if (Status synced = sync_to_disk(fd.get()); !synced) return failure(synced.error());
  return PreparedFile(target, std::move(temp)).commit();
}

Status write_content_atomic(const std::filesystem::path& target, const ContentWriter& write) {
  Result<PreparedFile> prepared = prepare_file_atomic(target, write);
  if (!prepared) return failure(prepared.error());
  return prepared->commit();
}

Status write_file_atomic(const std::filesystem::path& target, std::string_view bytes) {
  return write_content_atomic(target, [bytes](int fd) { return write_all(fd, bytes); });
}

Status write_json_atomic(const std::filesystem::path& target, const nlohmann::json& value) {
  return write_file_atomic(target, compact_json(value));
}

}  // namespace pelorin
