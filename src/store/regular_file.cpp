#include "store/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <string>

#include "store/fd_io.h"
#include "store/io_error.h"

namespace pelorin {
namespace {

// The buffer starts at the file's reported size, so a whole small file is
// read without growing it; a file that grew meanwhile still stops at
// `max_bytes`.
Result<std::string> read_at_most(int fd, std::size_t max_bytes, std::uint64_t size_hint) {
  std::string bytes(static_cast<std::size_t>(std::min<std::uint64_t>(size_hint + 1, max_bytes)), '\0');
  std::size_t filled = 0;
  while (filled < max_bytes) {
    if (filled == bytes.size()) bytes.resize(std::min(max_bytes, bytes.size() * 2 + 8192));
    Result<std::size_t> count = read_some(fd, bytes.data() + filled, bytes.size() - filled);
    if (!count) return failure(count.error());
    if (*count == 0) break;
    filled += *count;
  }
  bytes.resize(filled);
  return bytes;
}

std::string refused_as_read_would(mode_t kind) { return io_error_text(S_ISDIR(kind) ? EISDIR : EINVAL); }

}  // namespace

Result<OpenRegularFile> regular_file_on(UniqueFd fd, NotRegularText refusal) {
  struct stat status {};
  if (::fstat(fd.get(), &status) != 0) return failure(io_error_text(errno));
  if (!S_ISREG(status.st_mode)) return failure(refusal(status.st_mode));
  return OpenRegularFile{std::move(fd), static_cast<std::uint64_t>(status.st_size)};
}

// The descriptor's own entry in /proc leads to the file it holds, not to
// whatever its path names now.
Result<OpenRegularFile> reopen_for_reading(OpenRegularFile found) {
  const std::string own_entry = "/proc/self/fd/" + std::to_string(found.fd.get());
  UniqueFd fd(::open(own_entry.c_str(), O_RDONLY | O_CLOEXEC));
  if (!fd.valid()) return failure(io_error_text(errno));
  return OpenRegularFile{std::move(fd), found.size};
}

Result<OpenRegularFile> regular_file_for_reading(UniqueFd found, NotRegularText refusal) {
  Result<OpenRegularFile> judged = regular_file_on(std::move(found), refusal);
  if (!judged) return judged;
  return reopen_for_reading(std::move(*judged));
}

Result<OpenRegularFile> open_regular_file(const std::filesystem::path& path) {
  UniqueFd found(::open(path.c_str(), O_PATH | O_CLOEXEC));
  if (!found.valid()) return failure(io_error_text(errno));
  return regular_file_for_reading(std::move(found), refused_as_read_would);
}

Result<std::string> read_file_head(const OpenRegularFile& file, std::size_t max_bytes) {
  return read_at_most(file.fd.get(), max_bytes, file.size);
}

}  // namespace pelorin
