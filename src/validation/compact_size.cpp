#include "validation/compact_size.h"

#include <memory>

#include "validation/compact_writer.h"

namespace pelorin {
namespace {

// Receives the compact writer's output and keeps only its length.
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
  write_compact_json(value, counter);
  return counter->count();
}

}  // namespace pelorin
