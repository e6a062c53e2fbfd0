/*
 * Writes the presentation ZIP into a temporary file in the target's folder, verifies it, and only
 * then renames it over the target. The inputs and the cancel flag are checked before any file is
 * made. The attachments are listed from the snapshot and their sizes totalled with the page's for
 * progress. write_archive then emits the two folders, the page and every attachment, streaming
 * each one in chunks and sharing one Progress and CopyBuffer. Finally the file is flushed and
 * closed, read back with libzip against the expected entry count, and moved into place.
 */
#include "export/presentation_zip.h"

#include <stdio.h>

#include <cerrno>
#include <string>
#include <vector>

#include "export/cancel_point.h"
#include "export/export_progress.h"
#include "export/file_chunks.h"
#include "export/listed_attachments.h"
#include "export/presentation_name.h"
#include "export/stored_zip_writer.h"
#include "export/zip_read_back.h"
#include "store/atomic_write.h"
#include "store/fd_io.h"
#include "store/io_error.h"
#include "store/regular_file.h"
#include "store/temp_path.h"

namespace pelorin {
namespace {

// The fixed entries before the attachments: two folders and the page.
constexpr std::uint64_t kLeadingEntries = 3;

Status check_inputs(std::string_view name, std::string_view page) {
  if (!is_valid_presentation_name(name)) return failure("Invalid presentation name.");
  if (page.size() > kMaxPresentationPageBytes) return failure("Presentation metadata is too large.");
  return success();
}

Result<TempFile> create_zip_temp_file(const std::filesystem::path& target) {
  const std::filesystem::path folder = target.parent_path();
  // A bare file name has no parent folder. The temporary file must share the target's folder,
  // since rename cannot move a file across file systems.
  if (folder.empty()) return failure("Missing output folder.");
  Result<TempFile> temp = create_temp_file(folder, kTempFilePrefix);
  if (!temp) return failure(error_at_path(temp.error(), folder));
  return temp;
}

// Streams one attachment into its entry, one progress event per chunk.
Status copy_attachment_entry(StoredZipWriter& zip, const ListedAttachment& attachment, const std::string& entry_name,
                             CopyBuffer& buffer, Progress& progress, const std::atomic<bool>& cancel,
                             EventSink& events) {
  // Checked before each entry's header, so a cancellation between attachments writes nothing more.
  if (Status open = check_export_cancelled(cancel); !open) return open;
  // The header is written first with the listed size, so the bytes copied afterwards must match
  // that size exactly.
  if (Status begun = zip.begin_file(entry_name, attachment.size); !begun) return begun;
  Result<OpenRegularFile> source = open_listed_attachment(attachment);
  if (!source) return failure(source.error());
  progress.file = entry_name;
  Result<std::uint64_t> copied =
      read_chunks(source->fd.get(), buffer, cancel, [&](std::string_view chunk) -> Status {
        if (Status written = zip.write(chunk); !written) return written;
        progress.completed += chunk.size();
        emit_presentation_progress(events, progress);
        return success();
      }, copy_limit(attachment.size));
  if (!copied) return failure(copied.error());
  // The header already carries the listed size, so any other count means the file changed after
  // listing and the archive cannot be finished.
  if (*copied != attachment.size) return failure("Attachment changed during export: " + entry_name);
  return zip.end_file();
}

Status write_archive(int fd, const std::vector<ListedAttachment>& listed, std::string_view name,
                     std::string_view page, CopyBuffer& buffer, Progress& progress,
                     const std::atomic<bool>& cancel, EventSink& events) {
  const std::string top = std::string(name) + "/";
  StoredZipWriter zip(fd);
  if (Status added = zip.add_folder(top); !added) return added;
  if (Status added = zip.add_folder(top + "assets/"); !added) return added;
  // The page sits at "{name}/{name}.html" and is written whole from memory before any attachment.
  if (Status added = zip.add_file(top + std::string(name) + ".html", page); !added) return added;
  for (const ListedAttachment& attachment : listed) {
    if (Status copied = copy_attachment_entry(zip, attachment, top + attachment.path, buffer, progress, cancel, events);
        !copied) {
      return copied;
    }
  }
  if (Status finished = zip.finish(); !finished) return finished;
  // Flushed before verification and the rename, so the published file's bytes are on disk.
  return sync_to_disk(fd);
}

void emit_phase(EventSink& events, Progress& progress, const char* phase, bool finishing, bool committing) {
  progress.file = phase;
  progress.finishing = finishing;
  progress.committing = committing;
  emit_presentation_progress(events, progress);
}

Status move_over_target(TempPath& temp, const std::filesystem::path& target) {
  // On POSIX, rename replaces an existing target in one step, so a reader sees either the old file
  // or the whole new one.
  if (::rename(temp.path().c_str(), target.c_str()) != 0) {
    return failure("failed to persist temporary file: " + io_error_text(errno));
  }
  // keep() follows only a successful rename, so every earlier failure return leaves the temporary
  // path unkept.
  temp.keep();
  sync_directory_after_move(target.parent_path());
  return success();
}

}  // namespace

Status write_presentation_zip(const std::filesystem::path& target, const ExportSnapshot& snapshot,
                              std::string_view name, std::string_view page, const std::atomic<bool>& cancel,
                              EventSink& events) {
  if (Status valid = check_inputs(name, page); !valid) return valid;
  if (Status open = check_export_cancelled(cancel); !open) return open;
  Result<TempFile> temp = create_zip_temp_file(target);
  if (!temp) return failure(temp.error());

  Result<std::vector<ListedAttachment>> listed = list_snapshot_attachments(snapshot);
  if (!listed) return failure(listed.error());
  const std::optional<std::uint64_t> total = add_listed_sizes(page.size(), *listed);
  if (!total) return failure("Presentation is too large.");
  // The page counts as already completed, because add_file writes it before the first attachment
  // chunk.
  Progress progress{page.size(), *total, "", false, false};

  CopyBuffer buffer = alloc_copy_buffer();
  if (Status written = write_archive(temp->fd.get(), *listed, name, page, buffer, progress, cancel, events);
      !written) {
    return written;
  }
  // Closes the write descriptor before libzip reopens the file by its path.
  temp->fd.reset();
  emit_phase(events, progress, kVerifyingZipText, true, false);
  // Expects one entry per attachment plus the two folders and the page; for example, 2 attachments
  // give 5 entries.
  if (Status verified = verify_zip_read_back(temp->path.path(), listed->size() + kLeadingEntries, buffer, cancel);
      !verified) {
    return verified;
  }
  // The last cancel point, since once the rename happens the target's former content is gone.
  if (Status open = check_export_cancelled(cancel); !open) return open;
  emit_phase(events, progress, kPublishingZipText, false, true);
  return move_over_target(temp->path, target);
}

}  // namespace pelorin
