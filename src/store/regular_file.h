#pragma once
// Opening a file for reading that must be a regular file. Paths reach us from
// users and from stored settings, so a FIFO, socket, device or folder is
// refused and never opened for reading (a FIFO without a writer would hang
// the caller, a device may act on being opened). The file is first only
// found (O_PATH), its type judged on that descriptor, never on a path, which
// may name another file by then, and the descriptor judged is then opened
// again for reading.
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

// The file open on `fd` (for reading or only found) as a regular file;
// another kind of file answers what `refusal` gives for it.
Result<OpenRegularFile> regular_file_on(UniqueFd fd, NotRegularText refusal);

// The regular file that `found` holds (opened with O_PATH and judged) opened
// again for reading: the very file judged, whatever its path names by now.
Result<OpenRegularFile> reopen_for_reading(OpenRegularFile found);

// regular_file_on of `found` (opened with O_PATH), then reopen_for_reading.
Result<OpenRegularFile> regular_file_for_reading(UniqueFd found, NotRegularText refusal);

// A folder fails with the text of EISDIR, any other non-regular file with
// the text of EINVAL, as reading them would.
Result<OpenRegularFile> open_regular_file(const std::filesystem::path& path);

// The first `max_bytes` bytes of an open regular file (all of it when
// shorter).
Result<std::string> read_file_head(const OpenRegularFile& file, std::size_t max_bytes);

}  // namespace pelorin
