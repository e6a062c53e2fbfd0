#include "validation/compact_size.h"

#include <memory>

namespace pelorin {
namespace {

// nlohmann's own serializer, so the count is exactly the length of dump();
// it writes into this counter instead of a string.
class ByteCounter : public nlohmann::detail::output_adapter_protocol<char> {
 public:
  void write_character(char) override { ++count_; }
  void write_characters(const char*, std::size_t length) override { count_ += length; }
  std::size_t count() const { return count_; }

 private:
  std::size_t count_ = 0;
};

}  // namespace

std::size_t compact_json_size(const nlohmann::json& value) {
  auto counter = std::make_shared<ByteCounter>();
  // Parsed text is always valid UTF-8; a value built in code might not be,
  // and is then measured as dump() with replacement characters writes it.
  nlohmann::detail::serializer<nlohmann::json> serializer(counter, ' ', nlohmann::json::error_handler_t::replace);
  serializer.dump(value, false, false, 0);
  return counter->count();
}

}  // namespace pelorin
