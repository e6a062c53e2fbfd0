#include "validation/compact_writer.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string_view>

namespace pelorin {
namespace {

using Json = nlohmann::json;

// The length of the well-formed UTF-8 sequence of more than one byte at
// `at`, or 0 when it is not one (Unicode's table of well-formed byte
// sequences: no overlong forms, no surrogates, nothing beyond U+10FFFF).
std::size_t multibyte_length(std::string_view text, std::size_t at) {
  const auto byte = [&](std::size_t offset) {
    return at + offset < text.size() ? static_cast<unsigned char>(text[at + offset]) : 0u;
  };
  const auto continues = [&](std::size_t offset, unsigned low = 0x80, unsigned high = 0xBF) {
    const unsigned value = byte(offset);
    return value >= low && value <= high;
  };
  const unsigned lead = byte(0);
  if (lead >= 0xC2 && lead <= 0xDF) return continues(1) ? 2 : 0;
  if (lead == 0xE0) return continues(1, 0xA0) && continues(2) ? 3 : 0;
  if (lead == 0xED) return continues(1, 0x80, 0x9F) && continues(2) ? 3 : 0;
  if (lead >= 0xE1 && lead <= 0xEF) return continues(1) && continues(2) ? 3 : 0;
  if (lead == 0xF0) return continues(1, 0x90) && continues(2) && continues(3) ? 4 : 0;
  if (lead >= 0xF1 && lead <= 0xF3) return continues(1) && continues(2) && continues(3) ? 4 : 0;
  if (lead == 0xF4) return continues(1, 0x80, 0x8F) && continues(2) && continues(3) ? 4 : 0;
  return 0;
}

// What dump does with a byte of well-formed text: writes it as it is,
// escapes it, or, for a byte at or above 0x80, writes it as part of a
// multi-byte sequence.
enum class ByteKind : unsigned char { plain, escaped, multibyte };

constexpr std::array<ByteKind, 256> kByteKinds = [] {
  std::array<ByteKind, 256> kinds{};
  for (unsigned byte = 0; byte < 256; ++byte) {
    if (byte < 0x20 || byte == '"' || byte == '\\') kinds[byte] = ByteKind::escaped;
    else if (byte >= 0x80) kinds[byte] = ByteKind::multibyte;
  }
  return kinds;
}();

ByteKind kind_of(char byte) { return kByteKinds[static_cast<unsigned char>(byte)]; }

// Whether one of the eight bytes of `word` is not plain: below 0x20, a
// quotation mark, a reverse solidus or at 0x80 and above (bit tricks that
// test all eight bytes at once).
bool has_non_plain_byte(std::uint64_t word) {
  constexpr std::uint64_t kOnes = 0x0101010101010101;
  constexpr std::uint64_t kHighBits = kOnes * 0x80;
  const auto has_zero_byte = [](std::uint64_t value) { return (value - kOnes) & ~value; };
  const std::uint64_t below_space = (word - kOnes * 0x20) & ~word;
  return ((below_space | word | has_zero_byte(word ^ (kOnes * '"')) | has_zero_byte(word ^ (kOnes * '\\'))) &
          kHighBits) != 0;
}

// Where the first byte that is not plain stands, or the text's size.
// Scanned eight bytes at a time, since most text is plain.
std::size_t plain_prefix(std::string_view text) {
  std::size_t at = 0;
  for (std::uint64_t word; at + sizeof word <= text.size(); at += sizeof word) {
    std::memcpy(&word, text.data() + at, sizeof word);
    if (has_non_plain_byte(word)) break;
  }
  while (at < text.size() && kind_of(text[at]) == ByteKind::plain) ++at;
  return at;
}

bool is_well_formed_utf8(std::string_view text) {
  for (std::size_t at = 0; at < text.size();) {
    if (kind_of(text[at]) != ByteKind::multibyte) {
      ++at;
      continue;
    }
    const std::size_t length = multibyte_length(text, at);
    if (length == 0) return false;
    at += length;
  }
  return true;
}

// The escape that dump writes for a byte of the escaped kind.
std::string_view escape_of(unsigned char byte, std::array<char, 8>& scratch) {
  switch (byte) {
    case '"': return "\\\"";
    case '\\': return "\\\\";
    case '\b': return "\\b";
    case '\f': return "\\f";
    case '\n': return "\\n";
    case '\r': return "\\r";
    case '\t': return "\\t";
    default: break;
  }
  std::snprintf(scratch.data(), scratch.size(), "\\u%04x", byte);
  return {scratch.data(), 6};
}

class CompactWriter {
 public:
  explicit CompactWriter(const nlohmann::detail::output_adapter_t<char>& out)
      : out_(*out), fallback_(out, ' ', Json::error_handler_t::replace) {}

  void write(const Json& value) {
    switch (value.type()) {
      case Json::value_t::object: return write_object(value);
      case Json::value_t::array: return write_array(value);
      case Json::value_t::string: return write_string(value.get_ref<const std::string&>());
      default: return fallback_.dump(value, false, false, 0);
    }
  }

 private:
  void write_object(const Json& object) {
    out_.write_character('{');
    bool first = true;
    for (const auto& [name, member] : object.items()) {
      if (!first) out_.write_character(',');
      first = false;
      write_string(name);
      out_.write_character(':');
      write(member);
    }
    out_.write_character('}');
  }

  void write_array(const Json& array) {
    out_.write_character('[');
    bool first = true;
    for (const Json& element : array) {
      if (!first) out_.write_character(',');
      first = false;
      write(element);
    }
    out_.write_character(']');
  }

  // Runs of bytes that need no escape go out whole; text that is not
  // well-formed UTF-8 is left to nlohmann's own replacement rules.
  void write_string(const std::string& text) {
    const std::size_t plain = plain_prefix(text);
    if (plain < text.size() && !is_well_formed_utf8(std::string_view(text).substr(plain))) {
      return fallback_.dump(Json(text), false, false, 0);
    }
    out_.write_character('"');
    std::size_t run = 0;
    for (std::size_t at = plain; at < text.size(); ++at) {
      if (kind_of(text[at]) != ByteKind::escaped) continue;
      out_.write_characters(text.data() + run, at - run);
      write_escape(static_cast<unsigned char>(text[at]));
      run = at + 1;
    }
    out_.write_characters(text.data() + run, text.size() - run);
    out_.write_character('"');
  }

  void write_escape(unsigned char byte) {
    std::array<char, 8> scratch;
    const std::string_view escape = escape_of(byte, scratch);
    out_.write_characters(escape.data(), escape.size());
  }

  nlohmann::detail::output_adapter_protocol<char>& out_;
  nlohmann::detail::serializer<Json> fallback_;
};

}  // namespace

void write_compact_json(const nlohmann::json& value, const nlohmann::detail::output_adapter_t<char>& out) {
  CompactWriter(out).write(value);
}

}  // namespace pelorin
