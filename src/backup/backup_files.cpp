/*
 * Copies one listed attachment into the backup folder while hashing the bytes written, and later
 * flushes and re-reads that copy. copy_into_backup yields the CopiedAttachment record that
 * flush_backup_copy and verify_backup_copy both take, with its path relative to the same backup
 * folder. Verification recomputes the digest from disk and compares it and the size with that
 * record.
 */
#include "backup/backup_files.h"

#include <fcntl.h>

#include <cerrno>

#include "common/unique_fd.h"
#include "store/fd_io.h"
#include "store/io_error.h"
#include "store/new_file.h"
#include "store/regular_file.h"
#include "store/resolve_inside.h"

namespace pelorin {

// An existing folder is no error, and a failure comes back as a Status instead of an exception.
Status create_folders(const std::filesystem::path& folder) {
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) return failure(io_error_text(error));
  return success();
}

Result<CopiedAttachment> copy_into_backup(const ListedAttachment& attachment,
                                          const std::filesystem::path& backup_folder, CopyBuffer& buffer,
                                          const std::atomic<bool>& cancel, const ChunkHandler& on_chunk) {
  const std::filesystem::path target = backup_folder / attachment.path;
  if (Status created = create_folders(target.parent_path()); !created) return failure(created.error());
  Result<OpenRegularFile> source = open_listed_attachment(attachment);
  if (!source) return failure(source.error());
  Result<UniqueFd> copy = create_new_file(target);
  if (!copy) return failure(copy.error());

  Sha256 digest;
  // Each chunk is written before it is hashed and before on_chunk sees it, so the digest covers
  // only bytes that were written; a failing write or handler ends the read with that error.
  Result<std::uint64_t> count = read_chunks(source->fd.get(), buffer, cancel, [&](std::string_view chunk) -> Status {
    if (Status written = write_all(copy->get(), chunk); !written) return written;
    digest.update(chunk);
    return on_chunk(chunk);
  }, copy_limit(attachment.size));
  if (!count) return failure(count.error());
  // A count that differs from the listed size means the source is no longer the file that was
  // listed.
  if (*count != attachment.size) return failure("Attachment changed during backup: " + attachment.path);
  return CopiedAttachment{attachment.path, *count, digest.finish()};
}

Status flush_backup_copy(const CopiedAttachment& copied, const std::filesystem::path& backup_folder) {
  // Read-only access is enough for sync_to_disk, and O_NOFOLLOW refuses a symbolic link at the
  // final name.
  UniqueFd fd(::open((backup_folder / copied.path).c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
  if (!fd.valid()) return failure(io_error_text(errno));
  return sync_to_disk(fd.get());
}

Status verify_backup_copy(const CopiedAttachment& copied, const std::filesystem::path& backup_folder,
                          CopyBuffer& buffer, const std::atomic<bool>& cancel) {
  Result<OpenRegularFile> opened = open_inside(backup_folder, copied.path);
  if (!opened) return failure(opened.error());
  Sha256 digest;
  Result<std::uint64_t> count = read_chunks(opened->fd.get(), buffer, cancel, [&](std::string_view chunk) {
    digest.update(chunk);
    return success();
  });
  if (!count) return failure(count.error());
  // Both must match: the size, and the digest recomputed from the bytes read back from disk.
  if (*count != copied.size || digest.finish() != copied.digest) {
    return failure("Backup verification failed: " + copied.path);
  }
  return success();
}

}  // namespace pelorin
