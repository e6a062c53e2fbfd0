/*
 * Streams a descriptor through a buffer the caller owns. The export's cancel flag is tested before
 * every read, so a long copy stops at the next chunk.
 */
#include "export/file_chunks.h"

#include <algorithm>

#include "export/cancel_point.h"
#include "store/fd_io.h"

namespace pelorin {

CopyBuffer alloc_copy_buffer() { return CopyBuffer(kCopyBufferBytes, '\0'); }

Result<std::uint64_t> read_chunks(int fd, CopyBuffer& buffer, const std::atomic<bool>& cancel,
                                  const ChunkHandler& on_chunk, std::uint64_t limit) {
  std::uint64_t count = 0;
  while (count < limit) {
    if (Status open = check_export_cancelled(cancel); !open) return failure(open.error());
    // Each read asks for at most the bytes left under the limit; a limit of 300 KiB gives reads of
    // 256 KiB and then 44 KiB.
    const std::size_t wanted = static_cast<std::size_t>(std::min<std::uint64_t>(buffer.size(), limit - count));
    Result<std::size_t> read = read_some(fd, buffer.data(), wanted);
    if (!read) return failure(read.error());
    // A zero-byte read is the end of the file, and on_chunk is not called for it.
    if (*read == 0) return count;
    if (Status handled = on_chunk(std::string_view(buffer.data(), *read)); !handled) return failure(handled.error());
    count += *read;
  }
  return count;
}

// With size + 1, a file that is still readable past its listed size yields count > size.
// UINT64_MAX is kept as it is because adding one would wrap to 0.
std::uint64_t copy_limit(std::uint64_t size) { return size == UINT64_MAX ? size : size + 1; }

}  // namespace pelorin
