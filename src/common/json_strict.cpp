#include "common/json_strict.h"

#include <algorithm>
#include <optional>

namespace pelorin {
namespace {

// Offset of the first bracket, outside strings, that opens level
// kMaxJsonNesting + 1.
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
         ": arrays and objects nest deeper than " + std::to_string(kMaxJsonNesting) + " levels";
}

// A text that parsed whole can hold a NUL only after its value: one inside
// a string, or before the value ends, fails the reader itself. The error is
// the reader's own for another control byte in the NUL's place, naming the
// NUL instead; a valid value holds no raw control byte that it could name.
std::string trailing_nul_error_text(std::string_view text, std::size_t offset) {
  std::string stand_in(text.substr(0, offset + 1));
  stand_in.back() = '\x01';
  std::string message = "parse error";
  try {
    [[maybe_unused]] const nlohmann::json never = nlohmann::json::parse(stand_in);
  } catch (const nlohmann::json::exception& error) {
    message = untagged_error_text(error);
    const std::size_t quoted = message.rfind("<U+0001>");
    if (quoted != std::string::npos) message.replace(quoted, 8, "<U+0000>");
  }
  return message;
}

}  // namespace

std::string untagged_error_text(const nlohmann::json::exception& error) {
  constexpr std::string_view kTagStart = "[json.exception.";
  std::string_view text = error.what();
  if (text.starts_with(kTagStart)) {
    const std::size_t tag_end = text.find("] ");
    if (tag_end != std::string_view::npos) text.remove_prefix(tag_end + 2);
  }
  return std::string(text);
}

Result<nlohmann::json> parse_strict_json(std::string_view text) {
  if (const auto offset = find_excess_nesting(text)) return failure(nesting_error_text(text, *offset));
  try {
    nlohmann::json value = nlohmann::json::parse(text);
    if (const std::size_t nul = text.find('\0'); nul != std::string_view::npos) {
      return failure(trailing_nul_error_text(text, nul));
    }
    return value;
  } catch (const nlohmann::json::exception& error) {
    return failure(untagged_error_text(error));
  }
}

}  // namespace pelorin
