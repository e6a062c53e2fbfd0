#pragma once
// Reads, writes and flushes on an open descriptor, retried on interruption,
// with failures as the operating system's text.
#include <cstddef>
#include <string_view>

#include "common/result.h"

namespace pelorin {

// Up to `size` bytes; 0 at the end of the file.
Result<std::size_t> read_some(int fd, char* buffer, std::size_t size);

Status write_all(int fd, std::string_view bytes);

// Flushes the file (or folder) to stable storage.
Status sync_to_disk(int fd);

}  // namespace pelorin
