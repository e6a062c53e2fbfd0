/*
 * Turns the graph's title into the fixed prefix of a backup folder name. The title is first made
 * valid UTF-8, so the byte-level helpers can trust every lead byte. It is then walked one
 * character at a time, keeping at most 60 and turning control and reserved characters into '-'.
 * Finally it is cut to 160 bytes on a character boundary and stripped of trailing full stops and
 * blanks.
 */
#include "backup/backup_folder_name.h"

#include <cstddef>

#include "store/graph_fields.h"
#include "store/lossy_text.h"

namespace pelorin {
namespace {

constexpr std::size_t kMaxTitleCharacters = 60;
constexpr std::size_t kMaxTitleBytes = 160;

// The length of the UTF-8 sequence that `lead` begins (the text is valid).
std::size_t sequence_length(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead < 0xE0) return 2;
  if (lead < 0xF0) return 3;
  return 4;
}

// The code point of one valid UTF-8 sequence.
char32_t decode(std::string_view sequence) {
  const auto byte = [&](std::size_t i) { return static_cast<char32_t>(static_cast<unsigned char>(sequence[i])); };
  switch (sequence.size()) {
    case 1: return byte(0);
    // A two-byte example: C3 A9 gives (0x03 << 6) | 0x29 = 0xE9.
    case 2: return ((byte(0) & 0x1F) << 6) | (byte(1) & 0x3F);
    case 3: return ((byte(0) & 0x0F) << 12) | ((byte(1) & 0x3F) << 6) | (byte(2) & 0x3F);
    default: return ((byte(0) & 0x07) << 18) | ((byte(1) & 0x3F) << 12) | ((byte(2) & 0x3F) << 6) | (byte(3) & 0x3F);
  }
}

bool is_control(char32_t c) { return c <= 0x1F || (c >= 0x7F && c <= 0x9F); }

// The start of the last character of a non-empty valid UTF-8 text.
std::size_t last_character_start(std::string_view text) {
  // Steps back over continuation bytes (10xxxxxx): for 61 C3 A9 it starts at 2, passes A9 and
  // stops at 1.
  std::size_t start = text.size() - 1;
  while (start > 0 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) --start;
  return start;
}

}  // namespace

bool is_reserved_file_name_char(char32_t c) {
  return c == U'\\' || c == U'/' || c == U':' || c == U'*' || c == U'?' || c == U'"' || c == U'<' || c == U'>' ||
         c == U'|';
}

std::string sanitize_file_name(std::string_view title) {
  const std::string text = lossy_utf8(title);
  std::string safe;
  std::size_t characters = 0;
  // The limit counts characters, not bytes, and a replaced character still counts as one.
  for (std::size_t i = 0; i < text.size() && characters < kMaxTitleCharacters; ++characters) {
    const std::string_view sequence = std::string_view(text).substr(i, sequence_length(text[i]));
    const char32_t c = decode(sequence);
    if (is_control(c) || is_reserved_file_name_char(c)) {
      safe += '-';
    } else {
      safe += sequence;
    }
    i += sequence.size();
  }
  return safe;
}

std::string backup_title_part(const nlohmann::json& graph) {
  // Each cut drops one whole character until at most 160 bytes remain, so no sequence is split;
  // full stops and blanks are stripped after the cut, because the cut can expose them.
  std::string part = sanitize_file_name(string_member(graph_header_of(graph), "title"));
  while (part.size() > kMaxTitleBytes) part.resize(last_character_start(part));
  while (!part.empty() && (part.back() == '.' || part.back() == ' ')) part.pop_back();
  return part;
}

std::string backup_folder_prefix(const nlohmann::json& graph) {
  return "Graph-" + backup_title_part(graph) + " - Editable-";
}

}  // namespace pelorin
