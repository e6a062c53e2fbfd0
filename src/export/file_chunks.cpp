#include "export/file_chunks.h"

#include "export/cancel_point.h"
#include "store/fd_io.h"

namespace pelorin {

CopyBuffer alloc_copy_buffer() { return CopyBuffer(kCopyBufferBytes, '\0'); }

Result<std::uint64_t> read_chunks(int fd, CopyBuffer& buffer, const std::atomic<bool>& cancel,
                                  const ChunkHandler& on_chunk) {
  std::uint64_t count = 0;
  for (;;) {
    if (Status open = check_export_cancelled(cancel); !open) return failure(open.error());
    Result<std::size_t> read = read_some(fd, buffer.data(), buffer.size());
    if (!read) return failure(read.error());
    if (*read == 0) return count;
    if (Status handled = on_chunk(std::string_view(buffer.data(), *read)); !handled) return failure(handled.error());
    count += *read;
  }
}

}  // namespace pelorin
