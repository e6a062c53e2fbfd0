#include "store/json_read.h"

#include <algorithm>
#include <optional>
#include <string>

#include "store/fd_io.h"
#include "store/json_text.h"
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

// Offset of the first bracket, outside strings, that opens level
// kMaxJsonNesting + 1. Checked before parsing so that no later recursion
// over the value (writing, comparing, validating) can exhaust the stack.
std::optional<std::size_t> find_excess_nesting(std::string_view text) {
  int depth = 0;
  bool in_string = false;
  bool escaped = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (in_string) {
      if (escaped) {
        escaped = false;
      } else if (c == '\\') {
        escaped = true;
      } else if (c == '"') {
        in_string = false;
      }
    } else if (c == '"') {
      in_string = true;
    } else if (c == '[' || c == '{') {
      if (++depth > kMaxJsonNesting) return i;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return std::nullopt;
}

// Worded and positioned like the reader's own parse errors.
std::string nesting_error_text(std::string_view text, std::size_t offset) {
  const std::string_view before = text.substr(0, offset);
  const std::size_t line = 1 + static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n'));
  const std::size_t last_break = before.rfind('\n');
  const std::size_t column = last_break == std::string_view::npos ? offset + 1 : offset - last_break;
  return "parse error at line " + std::to_string(line) + ", column " + std::to_string(column) +
         ": arrays and objects nest deeper than " +
         std::to_string(kMaxJsonNesting) + " levels";
}

}  // namespace

Result<nlohmann::json> parse_json_text(std::string_view text) {
  if (const auto offset = find_excess_nesting(text)) return failure(nesting_error_text(text, *offset));
  try {
    return nlohmann::json::parse(text);
  } catch (const nlohmann::json::exception& error) {
    return failure(json_error_text(error));
  }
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
