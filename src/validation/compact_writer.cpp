#include "validation/compact_writer.h"

#include <array>
#include <cstdio>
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

bool is_well_formed_utf8(std::string_view text) {
  for (std::size_t at = 0; at < text.size();) {
    if (static_cast<unsigned char>(text[at]) < 0x80) {
      ++at;
      continue;
    }
    const std::size_t length = multibyte_length(text, at);
    if (length == 0) return false;
    at += length;
  }
  return true;
}

// The escape that dump writes for a byte, or an empty view for a byte that
// it writes as it is.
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
  if (byte >= 0x20) return {};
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
    if (!is_well_formed_utf8(text)) return fallback_.dump(Json(text), false, false, 0);
    out_.write_character('"');
    std::array<char, 8> scratch{};
    std::size_t run = 0;
    for (std::size_t at = 0; at < text.size(); ++at) {
      const std::string_view escape = escape_of(static_cast<unsigned char>(text[at]), scratch);
      if (escape.empty()) continue;
      out_.write_characters(text.data() + run, at - run);
      out_.write_characters(escape.data(), escape.size());
      run = at + 1;
    }
    out_.write_characters(text.data() + run, text.size() - run);
    out_.write_character('"');
  }

  nlohmann::detail::output_adapter_protocol<char>& out_;
  nlohmann::detail::serializer<Json> fallback_;
};

}  // namespace

void write_compact_json(const nlohmann::json& value, const nlohmann::detail::output_adapter_t<char>& out) {
  CompactWriter(out).write(value);
}

}  // namespace pelorin
