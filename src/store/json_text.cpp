#include "store/json_text.h"

#include "store/lossy_text.h"

namespace pelorin {

std::string compact_json(const nlohmann::json& value) {
  return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string json_error_text(const nlohmann::json::exception& error) {
  constexpr std::string_view kTagStart = "[json.exception.";
  std::string_view text = error.what();
  if (text.starts_with(kTagStart)) {
    const std::size_t tag_end = text.find("] ");
    if (tag_end != std::string_view::npos) text.remove_prefix(tag_end + 2);
  }
  // The reader quotes the bytes it last read, which need not be UTF-8.
  return lossy_utf8(text);
}

OrderedObjectText& OrderedObjectText::add(std::string_view key, const nlohmann::json& value) {
  return add_text(key, compact_json(value));
}

OrderedObjectText& OrderedObjectText::add_text(std::string_view key, std::string_view json_text) {
  if (text_.size() > 1) text_ += ',';
  text_ += compact_json(std::string(key));
  text_ += ':';
  text_ += json_text;
  return *this;
}

std::string OrderedObjectText::finish() {
  text_ += '}';
  return std::move(text_);
}

}  // namespace pelorin
