#pragma once
// Compact JSON text as every stored file and command answer is written, and
// the JSON reader's error text as it reaches the user.
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace pelorin {

// No spaces or line breaks; object keys in ascending byte order (the order
// of nlohmann's std::map); every character other than the required escapes
// written as UTF-8. Invalid UTF-8 is replaced by U+FFFD rather than thrown.
std::string compact_json(const nlohmann::json& value);

// The reader's own text without its "[json.exception.<kind>.<id>] " tag.
std::string json_error_text(const nlohmann::json::exception& error);

// A JSON object whose keys keep the order in which they were added, for the
// record types whose key order is fixed, handed to `consume` in pieces as it
// is written, so that a large object need not be held as one text.
class OrderedObjectWriter {
 public:
  using Consumer = std::function<void(std::string_view piece)>;

  explicit OrderedObjectWriter(Consumer consume);
  ~OrderedObjectWriter();
  OrderedObjectWriter(const OrderedObjectWriter&) = delete;
  OrderedObjectWriter& operator=(const OrderedObjectWriter&) = delete;

  // The value as compact_json writes it.
  OrderedObjectWriter& add(std::string_view key, const nlohmann::json& value);
  // `json_text` must already be one compact JSON value.
  OrderedObjectWriter& add_text(std::string_view key, std::string_view json_text);
  // Closes the object and hands over what is still buffered.
  void finish();

 private:
  class Buffer;
  void add_key(std::string_view key);

  std::shared_ptr<Buffer> buffer_;
  bool empty_ = true;
};

// An OrderedObjectWriter whose text is kept in memory.
class OrderedObjectText {
 public:
  OrderedObjectText();
  OrderedObjectText& add(std::string_view key, const nlohmann::json& value);
  OrderedObjectText& add_text(std::string_view key, std::string_view json_text);
  // Closes the object and hands its text over; nothing may be added after.
  std::string finish();

 private:
  std::string text_;
  OrderedObjectWriter writer_;
};

}  // namespace pelorin
