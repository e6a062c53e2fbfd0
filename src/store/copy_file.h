#pragma once
// Copying a file into the library and checking that all of it arrived.
#include <cstdint>
#include <filesystem>

#include "common/result.h"
#include "store/regular_file.h"

namespace pelorin {

// Copies `source` (a regular file; see open_regular_file) to `target`, which
// must not exist yet, in 8 KiB chunks, then flushes the target. Reading stops
// one byte past the source's length as it was when opened, so a growing
// source is never copied without bound; a count that differs from that
// length gives "Source changed while being copied. Import again.". A target
// left behind by a failure is the caller's to remove. Answers the bytes
// copied.
Result<std::uint64_t> copy_file_verified(const std::filesystem::path& source,
                                         const std::filesystem::path& target);

// The same from a source already open, from its length as it was opened.
Result<std::uint64_t> copy_file_verified(const OpenRegularFile& source, const std::filesystem::path& target);

// copy_file_verified of an open source into a temporary file
// (kTempFilePrefix) in `temp_folder`, which then moves to `target` (which
// must not exist) only once complete and flushed, so that a copy cut short,
// by a failure or by a kill, never stands under the target's name. A
// failure removes the temporary file; what a kill leaves is swept at
// start-up (see remove_leftovers), so `temp_folder` must be one that the
// sweep searches and on the file system of `target`.
Result<std::uint64_t> copy_file_into_place(const OpenRegularFile& source,
                                           const std::filesystem::path& temp_folder,
                                           const std::filesystem::path& target);

}  // namespace pelorin
