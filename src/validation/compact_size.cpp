#include "validation/compact_size.h"

#include <memory>

namespace pelorin {
namespace {

using Json = nlohmann::json;

// Receives nlohmann's serializer output and keeps only its length.
class ByteCounter : public nlohmann::detail::output_adapter_protocol<char> {
 public:
  void write_character(char) override { ++count_; }
  void write_characters(const char*, std::size_t length) override { count_ += length; }
  std::size_t count() const { return count_; }

 private:
  std::size_t count_ = 0;
};

// Text that dump() writes byte for byte: printable ASCII other than the two
// characters it escapes.
bool is_written_verbatim(const std::string& text) {
  for (unsigned char c : text) {
    if (c < 0x20 || c >= 0x80 || c == '"' || c == '\\') return false;
  }
  return true;
}

// Walks containers and plain strings itself (escaping every string through
// the serializer costs as much as writing the text) and leaves numbers,
// escaped or non-ASCII strings and anything else to nlohmann's serializer,
// so the count is always exactly the length of dump().
class CompactSizer {
 public:
  std::size_t size(const Json& value) {
    switch (value.type()) {
      case Json::value_t::object: return object_size(value);
      case Json::value_t::array: return array_size(value);
      case Json::value_t::string: return string_size(value.get_ref<const std::string&>());
      default: return serialized_size(value);
    }
  }

 private:
  std::size_t object_size(const Json& object) {
    std::size_t total = 2 + (object.empty() ? 0 : object.size() - 1);  // braces and commas
    for (const auto& [name, member] : object.items()) total += string_size(name) + 1 + size(member);  // name:value
    return total;
  }

  std::size_t array_size(const Json& array) {
    std::size_t total = 2 + (array.empty() ? 0 : array.size() - 1);  // brackets and commas
    for (const auto& element : array) total += size(element);
    return total;
  }

  std::size_t string_size(const std::string& text) {
    return is_written_verbatim(text) ? text.size() + 2 : serialized_size(Json(text));
  }

  // Parsed text is always valid UTF-8; a value built in code might not be,
  // and is then measured as dump() with replacement characters writes it.
  std::size_t serialized_size(const Json& value) {
    std::size_t before = counter_->count();
    serializer_.dump(value, false, false, 0);
    return counter_->count() - before;
  }

  std::shared_ptr<ByteCounter> counter_ = std::make_shared<ByteCounter>();
  nlohmann::detail::serializer<Json> serializer_{counter_, ' ', Json::error_handler_t::replace};
};

}  // namespace

std::size_t compact_json_size(const nlohmann::json& value) { return CompactSizer().size(value); }

}  // namespace pelorin
