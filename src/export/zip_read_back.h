#pragma once
// Reading a finished ZIP back before it counts: libzip with its consistency
// checks reads every entry to its end, which checks each entry's CRC-32.
#include <atomic>
#include <cstdint>
#include <filesystem>

#include "common/result.h"
#include "export/file_chunks.h"

namespace pelorin {

// The archive must hold `expected_entries` entries, otherwise "Archive entry
// count mismatch."; an entry whose bytes do not match its CRC-32 answers
// "Invalid checksum". Reads through `buffer` with a cancel point before every
// read. An archive that cannot be opened answers the file-system text with
// " at path " and the path; other reader failures answer libzip's text.
Status verify_zip_read_back(const std::filesystem::path& archive, std::uint64_t expected_entries,
                            CopyBuffer& buffer, const std::atomic<bool>& cancel);

}  // namespace pelorin
