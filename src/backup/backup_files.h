#pragma once
// Copying one attachment into a backup folder while hashing it, and reading
// the copy back to check it.
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "store/sha256.h"
#include "common/result.h"
#include "export/file_chunks.h"
#include "export/listed_attachments.h"

namespace pelorin {

struct CopiedAttachment {
  std::string path;  // its document path
  std::uint64_t size = 0;
  Sha256Digest digest{};  // of the bytes written
};

// Creates `folder` with every missing level above it.
Status create_folders(const std::filesystem::path& folder);

// Copies the attachment to its document path inside `backup_folder`,
// creating its folders; the target is created new, never through a link.
// `on_chunk` sees every chunk after it was written. A count other than the
// listed size answers "Attachment changed during backup: {path}". The copy
// is not flushed yet: see flush_backup_copy.
Result<CopiedAttachment> copy_into_backup(const ListedAttachment& attachment,
                                          const std::filesystem::path& backup_folder, CopyBuffer& buffer,
                                          const std::atomic<bool>& cancel, const ChunkHandler& on_chunk);

// Flushes a finished copy to stable storage. Done once every file has been
// copied, so the disk writes one file while the next is copied and hashed.
Status flush_backup_copy(const CopiedAttachment& copied, const std::filesystem::path& backup_folder);

// Reads the copy back: a regular file inside the backup folder (the messages
// of open_inside otherwise) with the kept size and digest, otherwise
// "Backup verification failed: {path}".
Status verify_backup_copy(const CopiedAttachment& copied, const std::filesystem::path& backup_folder,
                          CopyBuffer& buffer, const std::atomic<bool>& cancel);

}  // namespace pelorin
