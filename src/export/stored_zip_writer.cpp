#include "export/stored_zip_writer.h"

#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <utility>

#include "store/fd_io.h"
#include "store/io_error.h"

namespace pelorin {
namespace {

constexpr std::uint32_t kLocalHeaderSignature = 0x04034b50;
constexpr std::uint32_t kCentralHeaderSignature = 0x02014b50;
constexpr std::uint32_t kZip64EndSignature = 0x06064b50;
constexpr std::uint32_t kZip64LocatorSignature = 0x07064b50;
constexpr std::uint32_t kEndSignature = 0x06054b50;

constexpr std::uint16_t kVersionPlain = 20;
constexpr std::uint16_t kVersionZip64 = 45;
constexpr std::uint16_t kMadeByUnix = (3 << 8) | kVersionZip64;
constexpr std::uint16_t kFlagUtf8Name = 0x0800;
constexpr std::uint16_t kMethodStored = 0;
constexpr std::uint16_t kDosTime = 0x0000;  // 00:00:00
constexpr std::uint16_t kDosDate = 0x0021;  // 1980-01-01
constexpr std::uint16_t kZip64ExtraId = 0x0001;
constexpr std::uint32_t kFileAttributes = 0100644u << 16;
constexpr std::uint32_t kFolderAttributes = (040755u << 16) | 0x10;  // with the MS-DOS folder bit

// A 32-bit field holding this value points to the ZIP64 extra field, so the
// value itself already needs ZIP64.
constexpr std::uint64_t kMax32 = 0xFFFFFFFFu;
constexpr std::uint64_t kMax16 = 0xFFFFu;
// The crc field sits 14 bytes into a local header.
constexpr off_t kLocalCrcOffset = 14;

void put16(std::string& out, std::uint64_t value) {
  for (int i = 0; i < 2; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}
void put32(std::string& out, std::uint64_t value) {
  for (int i = 0; i < 4; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}
void put64(std::string& out, std::uint64_t value) {
  for (int i = 0; i < 8; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// The field's value, or the marker that sends the reader to the ZIP64 extra.
std::uint64_t field32(std::uint64_t value) { return std::min(value, kMax32); }

std::uint16_t version_needed(bool zip64) { return zip64 ? kVersionZip64 : kVersionPlain; }

std::uint32_t crc_of(std::uint32_t crc, std::string_view bytes) {
  return static_cast<std::uint32_t>(
      crc32_z(crc, reinterpret_cast<const Bytef*>(bytes.data()), bytes.size()));
}

// The fields every header shares after its version: flags, method, time,
// date, crc and the two sizes.
void put_common_fields(std::string& out, std::uint32_t crc, std::uint64_t size_field) {
  put16(out, kFlagUtf8Name);
  put16(out, kMethodStored);
  put16(out, kDosTime);
  put16(out, kDosDate);
  put32(out, crc);
  put32(out, size_field);  // compressed size: stored, so the same
  put32(out, size_field);
}

std::string zip64_extra(const std::vector<std::uint64_t>& values) {
  std::string extra;
  if (values.empty()) return extra;
  put16(extra, kZip64ExtraId);
  put16(extra, 8 * values.size());
  for (std::uint64_t value : values) put64(extra, value);
  return extra;
}

}  // namespace

Status StoredZipWriter::append(std::string_view bytes) {
  if (Status written = write_all(fd_, bytes); !written) return written;
  offset_ += bytes.size();
  return success();
}

Status StoredZipWriter::begin_entry(Entry entry) {
  entry.offset = offset_;
  std::string header;
  put32(header, kLocalHeaderSignature);
  put16(header, version_needed(entry.zip64));
  put_common_fields(header, entry.crc, entry.zip64 ? kMax32 : entry.size);
  // A local ZIP64 field holds both sizes.
  const std::string extra = entry.zip64 ? zip64_extra({entry.size, entry.size}) : std::string();
  put16(header, entry.name.size());
  put16(header, extra.size());
  header += entry.name;
  header += extra;
  if (Status written = append(header); !written) return written;
  entries_.push_back(std::move(entry));
  return success();
}

Status StoredZipWriter::add_folder(std::string_view name) {
  return begin_entry(Entry{std::string(name), 0, 0, 0, true, false});
}

Status StoredZipWriter::add_file(std::string_view name, std::string_view bytes) {
  const bool zip64 = bytes.size() > kMaxPlainEntrySize;
  if (Status begun = begin_entry(Entry{std::string(name), 0, bytes.size(), crc_of(0, bytes), false, zip64});
      !begun) {
    return begun;
  }
  return append(bytes);
}

Status StoredZipWriter::begin_file(std::string_view name, std::uint64_t size) {
  if (Status begun = begin_entry(Entry{std::string(name), 0, size, 0, false, size > kMaxPlainEntrySize}); !begun) {
    return begun;
  }
  open_entry_ = true;
  written_ = 0;
  running_crc_ = crc_of(0, {});
  return success();
}

Status StoredZipWriter::write(std::string_view bytes) {
  running_crc_ = crc_of(running_crc_, bytes);
  written_ += bytes.size();
  return append(bytes);
}

Status StoredZipWriter::end_file() {
  Entry& entry = entries_.back();
  open_entry_ = false;
  // The header announced the size; other bytes would make it lie.
  if (written_ != entry.size) return failure("ZIP entry size differs from its header.");
  entry.crc = running_crc_;
  std::string crc;
  put32(crc, entry.crc);
  const off_t at = static_cast<off_t>(entry.offset) + kLocalCrcOffset;
  for (std::size_t done = 0; done < crc.size();) {
    const ssize_t count = ::pwrite(fd_, crc.data() + done, crc.size() - done, at + static_cast<off_t>(done));
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) return failure(io_error_text(errno));
    done += static_cast<std::size_t>(count);
  }
  return success();
}

std::string StoredZipWriter::central_header(const Entry& entry) const {
  // A central ZIP64 field always carries both sizes, with both 32-bit size
  // fields pointing to it. Info-ZIP's unzip keeps the sizes of the entry it
  // read before and takes a size of exactly 0xFFFFFFFF as the marker: after
  // a file of exactly that size it misreads an offset-only field of a later
  // entry as a size and refuses the archive.
  const bool offset64 = entry.offset >= kMax32;
  const bool sizes64 = entry.zip64 || offset64;
  std::vector<std::uint64_t> zip64_values;
  if (sizes64) zip64_values = {entry.size, entry.size};
  if (offset64) zip64_values.push_back(entry.offset);
  const std::string extra = zip64_extra(zip64_values);

  std::string header;
  put32(header, kCentralHeaderSignature);
  put16(header, kMadeByUnix);
  put16(header, version_needed(entry.zip64));
  put_common_fields(header, entry.crc, sizes64 ? kMax32 : entry.size);
  put16(header, entry.name.size());
  put16(header, extra.size());
  put16(header, 0);  // comment length
  put16(header, 0);  // disk number
  put16(header, 0);  // internal attributes
  put32(header, entry.folder ? kFolderAttributes : kFileAttributes);
  put32(header, field32(entry.offset));
  header += entry.name;
  header += extra;
  return header;
}

std::string StoredZipWriter::end_records(std::uint64_t directory_offset, std::uint64_t directory_size) const {
  const std::uint64_t count = entries_.size();
  const bool zip64 = count >= kMax16 || directory_size >= kMax32 || directory_offset >= kMax32;
  std::string records;
  if (zip64) {
    const std::uint64_t zip64_end_offset = directory_offset + directory_size;
    put32(records, kZip64EndSignature);
    put64(records, 44);  // size of the rest of this record
    put16(records, kMadeByUnix);
    put16(records, kVersionZip64);
    put32(records, 0);  // this disk
    put32(records, 0);  // disk of the central directory
    put64(records, count);
    put64(records, count);
    put64(records, directory_size);
    put64(records, directory_offset);
    put32(records, kZip64LocatorSignature);
    put32(records, 0);  // disk of the ZIP64 end record
    put64(records, zip64_end_offset);
    put32(records, 1);  // disks in all
  }
  put32(records, kEndSignature);
  put16(records, 0);  // this disk
  put16(records, 0);  // disk of the central directory
  put16(records, std::min(count, kMax16));
  put16(records, std::min(count, kMax16));
  put32(records, field32(directory_size));
  put32(records, field32(directory_offset));
  put16(records, 0);  // comment length
  return records;
}

Status StoredZipWriter::finish() {
  if (open_entry_) return failure("ZIP entry size differs from its header.");
  const std::uint64_t directory_offset = offset_;
  std::string directory;
  for (const Entry& entry : entries_) directory += central_header(entry);
  if (Status written = append(directory); !written) return written;
  return append(end_records(directory_offset, directory.size()));
}

}  // namespace pelorin
