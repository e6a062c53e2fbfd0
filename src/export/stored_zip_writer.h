#pragma once
// A ZIP writer for stored (uncompressed) entries only, streaming each file's
// bytes straight to the archive. Written by hand because the packaged libzip
// writes a broken ZIP64 entry for a file of exactly 4,294,967,295 bytes.
//
// Every entry is stored, unencrypted, without alignment padding, with the
// MS-DOS time 1980-01-01 00:00:00 and its name flagged as UTF-8. A file
// entry uses the ZIP64 extensions exactly when its size exceeds
// kMaxPlainEntrySize; the central directory and the end records use them only
// where a field would not fit (see central_header for one exception).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"

namespace pelorin {

inline constexpr std::uint64_t kMaxPlainEntrySize = 0xFFFFFFFEu;  // 2^32 - 2

class StoredZipWriter {
 public:
  // `fd`: an empty file open for writing, positioned at its start; it stays
  // the caller's. Failures answer the operating system's text.
  explicit StoredZipWriter(int fd) : fd_(fd) {}

  // `name` ends with "/".
  Status add_folder(std::string_view name);
  // A whole file held in memory.
  Status add_file(std::string_view name, std::string_view bytes);

  // A file streamed in pieces: begin with the size it will have, write
  // exactly that many bytes, then end it (which writes its CRC-32).
  Status begin_file(std::string_view name, std::uint64_t size);
  Status write(std::string_view bytes);
  Status end_file();

  // Writes the central directory and the end records. Flushing the file is
  // the caller's.
  Status finish();

 private:
  struct Entry {
    std::string name;
    std::uint64_t offset = 0;  // of its local header
    std::uint64_t size = 0;
    std::uint32_t crc = 0;
    bool folder = false;
    bool zip64 = false;
  };

  Status begin_entry(Entry entry);
  Status append(std::string_view bytes);
  std::string central_header(const Entry& entry) const;
  std::string end_records(std::uint64_t directory_offset, std::uint64_t directory_size) const;

  int fd_;
  std::uint64_t offset_ = 0;  // bytes written so far
  std::vector<Entry> entries_;
  bool open_entry_ = false;
  std::uint64_t written_ = 0;  // of the open entry
  std::uint32_t running_crc_ = 0;
};

}  // namespace pelorin
