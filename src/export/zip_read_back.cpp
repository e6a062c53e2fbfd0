/*
 * Reopens a finished archive read-only with libzip's consistency checks, compares its entry count
 * with the expected one, then reads every entry to its end through the caller's buffer and
 * discards the bytes. Reading to the end is what makes libzip compare each entry's CRC-32. The
 * archive and entry handles are owned by unique_ptr deleters: zip_discard closes the archive
 * without writing anything back, and zip_fclose closes an entry.
 */
#include "export/zip_read_back.h"

#include <zip.h>

#include <memory>
#include <string>

#include "export/cancel_point.h"
#include "export/listed_attachments.h"
#include "store/io_error.h"

namespace pelorin {
namespace {

struct ArchiveCloser {
  void operator()(zip_t* archive) const { zip_discard(archive); }
};
struct EntryCloser {
  void operator()(zip_file_t* entry) const { zip_fclose(entry); }
};
using Archive = std::unique_ptr<zip_t, ArchiveCloser>;
using Entry = std::unique_ptr<zip_file_t, EntryCloser>;

// A failure of the operating system keeps its own text; a CRC mismatch has
// the wording the page knows; everything else is libzip's text.
std::string zip_error_text(zip_error_t* error) {
  // Tested first, so a checksum failure always gets this fixed wording rather than libzip's own
  // text.
  if (zip_error_code_zip(error) == ZIP_ER_CRC) return "Invalid checksum";
  if (zip_error_system_type(error) == ZIP_ET_SYS) return io_error_text(zip_error_code_system(error));
  return zip_error_strerror(error);
}

Result<Archive> open_archive(const std::filesystem::path& path) {
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* source = zip_source_file_create(path.c_str(), 0, -1, &error);
  // If the source cannot be made, no open is tried, and the error already filled in is reported.
  zip_t* archive = source == nullptr ? nullptr : zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
  if (archive == nullptr) {
    // The source stays the caller's when opening fails, so it is freed here; on success the
    // archive owns it.
    if (source != nullptr) zip_source_free(source);
    // The code and text are taken before zip_error_fini releases the error's contents.
    const bool not_opened = zip_error_code_zip(&error) == ZIP_ER_OPEN;
    std::string text = zip_error_text(&error);
    zip_error_fini(&error);
    // Only a failure to open the file gets the path appended; a malformed archive keeps libzip's
    // bare text.
    if (not_opened) return failure(error_at_path(text, path));
    return failure(text);
  }
  zip_error_fini(&error);
  return Archive(archive);
}

Status read_entry(zip_t* archive, zip_uint64_t index, CopyBuffer& buffer, const std::atomic<bool>& cancel) {
  Entry entry(zip_fopen_index(archive, index, 0));
  if (!entry) return failure(zip_error_text(zip_get_error(archive)));
  for (;;) {
    if (Status open = check_export_cancelled(cancel); !open) return open;
    const zip_int64_t count = zip_fread(entry.get(), buffer.data(), buffer.size());
    if (count < 0) return failure(zip_error_text(zip_file_get_error(entry.get())));
    // zip_fread returns 0 at the entry's end, after libzip has checked the entry's CRC-32 over all
    // the bytes read.
    if (count == 0) return success();
  }
}

}  // namespace

Status verify_zip_read_back(const std::filesystem::path& archive_path, std::uint64_t expected_entries,
                            CopyBuffer& buffer, const std::atomic<bool>& cancel) {
  Result<Archive> archive = open_archive(archive_path);
  if (!archive) return failure(archive.error());
  const zip_int64_t count = zip_get_num_entries(archive->get(), 0);
  // A negative count is libzip's error value and is reported as the same mismatch.
  if (count < 0 || static_cast<std::uint64_t>(count) != expected_entries) {
    return failure("Archive entry count mismatch.");
  }
  for (zip_uint64_t index = 0; index < static_cast<zip_uint64_t>(count); ++index) {
    if (Status read = read_entry(archive->get(), index, buffer, cancel); !read) return read;
  }
  return success();
}

}  // namespace pelorin
