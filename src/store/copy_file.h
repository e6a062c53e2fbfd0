#pragma once
// Copying a file into the library and checking that all of it arrived.
#include <cstdint>
#include <filesystem>

#include "common/result.h"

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

}  // namespace pelorin
