/*
 * Reads a JSON file through an already open regular file, taking at most one byte past the limit,
 * and then parses it strictly, with error text repaired to UTF-8.
 */
#include "store/json_read.h"

#include <string>

#include "store/lossy_text.h"
#include "store/regular_file.h"

namespace pelorin {

Result<nlohmann::json> parse_json_text(std::string_view text) {
  Result<nlohmann::json> value = parse_strict_json(text);
  // The reader quotes the bytes it last read, which need not be UTF-8.
  if (!value) return failure(lossy_utf8(value.error()));
  return value;
}

Result<nlohmann::json> read_json_limited(const std::filesystem::path& path, std::size_t limit) {
  Result<OpenRegularFile> file = open_regular_file(path);
  if (!file) return failure(file.error());
  return read_json_limited(*file, limit);
}

Result<nlohmann::json> read_json_limited(const OpenRegularFile& file, std::size_t limit) {
  // Reading one extra byte tells apart a file of exactly `limit` bytes, which passes, from a
  // longer file, which fails.
  Result<std::string> bytes = read_file_head(file, limit + 1);
  if (!bytes) return failure(bytes.error());
  if (bytes->size() > limit) return failure("JSON exceeds the metadata size limit.");
  return parse_json_text(*bytes);
}

}  // namespace pelorin
