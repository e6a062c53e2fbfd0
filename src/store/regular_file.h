#pragma once
// Opening a file for reading that must be a regular file. Paths reach us from
// users and from stored settings, so a FIFO, socket, device or folder is
// refused after a non-blocking open and is never read (a FIFO without a
// writer would otherwise hang the caller). The type is judged on the open
// descriptor, never on a path, which may name another file by then.
#include <sys/types.h>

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

// The refusal of an open file that is not a regular file, by its kind
// (the st_mode of its attributes).
using NotRegularText = std::string (*)(mode_t kind);

// The file open on `fd` as a regular file; another kind of file answers
// what `refusal` gives for it.
Result<OpenRegularFile> regular_file_on(UniqueFd fd, NotRegularText refusal);

// A folder fails with the text of EISDIR, any other non-regular file with
// the text of EINVAL, as reading them would.
Result<OpenRegularFile> open_regular_file(const std::filesystem::path& path);

// The first `max_bytes` bytes of an open regular file (all of it when
// shorter).
Result<std::string> read_file_head(const OpenRegularFile& file, std::size_t max_bytes);

}  // namespace pelorin
