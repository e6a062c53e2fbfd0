#include "store/json_read.h"

#include <algorithm>
#include <string>

#include "store/fd_io.h"
#include "store/lossy_text.h"
#include "store/regular_file.h"

namespace pelorin {
namespace {

Result<std::string> read_at_most(int fd, std::size_t max_bytes, std::uint64_t size_hint) {
  std::string bytes(static_cast<std::size_t>(std::min<std::uint64_t>(size_hint + 1, max_bytes)),
                    '\0');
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

}  // namespace

Result<nlohmann::json> parse_json_text(std::string_view text) {
  Result<nlohmann::json> value = parse_strict_json(text);
  // The reader quotes the bytes it last read, which need not be UTF-8.
  if (!value) return failure(lossy_utf8(value.error()));
  return value;
}

Result<nlohmann::json> read_json_limited(const std::filesystem::path& path, std::size_t limit) {
  Result<OpenRegularFile> file = open_regular_file(path);
  if (!file) return failure(file.error());
  Result<std::string> bytes = read_at_most(file->fd.get(), limit + 1, file->size);
  file->fd.reset();
  if (!bytes) return failure(bytes.error());
  if (bytes->size() > limit) return failure("JSON exceeds the metadata size limit.");
  return parse_json_text(*bytes);
}

}  // namespace pelorin
