#pragma once
// Opening a file for reading that must be a regular file. Paths reach us from
// users and from stored settings, so a FIFO, socket, device or folder is
// refused after a non-blocking open and is never read (a FIFO without a
// writer would otherwise hang the caller).
#include <cstdint>
#include <filesystem>
#include <string>

#include "common/result.h"
#include "common/unique_fd.h"

namespace pelorin {

struct OpenRegularFile {
  UniqueFd fd;
  std::uint64_t size = 0;  // as the open file reported it
};

// A folder fails with the text of EISDIR, any other non-regular file with
// the text of EINVAL, as reading them would.
Result<OpenRegularFile> open_regular_file(const std::filesystem::path& path);

// The first `max_bytes` bytes of a regular file (all of it when shorter),
// opened as open_regular_file opens it.
Result<std::string> read_regular_file_head(const std::filesystem::path& path, std::size_t max_bytes);

}  // namespace pelorin
