#pragma once
// Streaming a file through one fixed buffer, with a cancel point before
// every read, for the copies and read-backs of both exports.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "common/result.h"

namespace pelorin {

inline constexpr std::size_t kCopyBufferBytes = 256 * 1024;

using CopyBuffer = std::vector<char>;

// The zero-filled 256 KiB buffer of one export.
CopyBuffer alloc_copy_buffer();

// Handles one chunk just read; a failure ends the reading with its text.
using ChunkHandler = std::function<Status(std::string_view chunk)>;

// Reads `fd` to its end, or until `limit` bytes were read, in chunks of at
// most the buffer's size: a cancel point, a read, and `on_chunk` for every
// chunk that is not empty. The read that finds the end has its cancel point
// too. Answers the bytes read.
Result<std::uint64_t> read_chunks(int fd, CopyBuffer& buffer, const std::atomic<bool>& cancel,
                                  const ChunkHandler& on_chunk, std::uint64_t limit = UINT64_MAX);

// The limit for copying a file listed with `size` bytes: one byte more, so a
// file that grows is noticed without being copied on and on.
std::uint64_t copy_limit(std::uint64_t size);

}  // namespace pelorin
