/*
 * Copies an open regular file in fixed chunks to a new file, checks the byte count against the
 * size recorded when the source was opened, and flushes the result. copy_file_into_place copies
 * into a temporary file first and renames it to the target without replacing anything.
 */
#include "store/copy_file.h"

#include <algorithm>
#include <array>

#include "common/unique_fd.h"
#include "store/fd_io.h"
#include "store/new_file.h"
#include "store/regular_file.h"
#include "store/rename_noreplace.h"
#include "store/temp_path.h"

namespace pelorin {
namespace {

constexpr std::size_t kCopyChunk = 8192;

// Copies until the end of `from` or until `max_bytes` have been copied.
Result<std::uint64_t> copy_at_most(int from, int to, std::uint64_t max_bytes) {
  std::array<char, kCopyChunk> buffer{};
  std::uint64_t copied = 0;
  while (copied < max_bytes) {
    // Never asks for more than remains: with max_bytes 10001, after one 8192-byte read, wanted is
    // 1809.
    const std::size_t wanted = static_cast<std::size_t>(std::min<std::uint64_t>(buffer.size(), max_bytes - copied));
    Result<std::size_t> count = read_some(from, buffer.data(), wanted);
    if (!count) return failure(count.error());
    // A read of 0 is the end of the file, which ends the copy short of max_bytes.
    if (*count == 0) break;
    if (Status written = write_all(to, std::string_view(buffer.data(), *count)); !written) {
      return failure(written.error());
    }
    copied += *count;
  }
  return copied;
}

// Copies the regular file `input` into `output` and flushes it.
Result<std::uint64_t> copy_opened_file(const OpenRegularFile& input, int output) {
  // Asking for one byte more exposes growth: a 10000-byte source that grew copies 10001 and fails
  // the check, while one that shrank copies fewer.
  Result<std::uint64_t> copied = copy_at_most(input.fd.get(), output, input.size + 1);
  if (!copied) return copied;
  if (*copied != input.size) return failure("Source changed while being copied. Import again.");
  if (Status synced = sync_to_disk(output); !synced) return failure(synced.error());
  return copied;
}

}  // namespace

Result<std::uint64_t> copy_file_verified(const std::filesystem::path& source,
                                         const std::filesystem::path& target) {
  Result<OpenRegularFile> input = open_regular_file(source);
  if (!input) return failure(input.error());
  return copy_file_verified(*input, target);
}

Result<std::uint64_t> copy_file_verified(const OpenRegularFile& source, const std::filesystem::path& target) {
  Result<UniqueFd> output = create_new_file(target);
  if (!output) return failure(output.error());
  return copy_opened_file(source, output->get());
}

Result<std::uint64_t> copy_file_into_place(const OpenRegularFile& source,
                                           const std::filesystem::path& temp_folder,
                                           const std::filesystem::path& target) {
  Result<TempFile> temp = create_temp_file(temp_folder, kTempFilePrefix);
  if (!temp) return failure(temp.error());
  Result<std::uint64_t> copied = copy_opened_file(source, temp->fd.get());
  if (!copied) return copied;
  // rename_noreplace fails if the target already exists, and the TempFile then removes the copy.
  if (Status moved = rename_noreplace(temp->path.path(), target); !moved) return failure(moved.error());
  // After the move the temporary name is gone, so keep stops its removal.
  temp->path.keep();
  return copied;
}

}  // namespace pelorin
