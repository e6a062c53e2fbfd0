#include "store/json_text.h"

#include "common/json_strict.h"
#include "store/lossy_text.h"
#include "validation/compact_writer.h"

namespace pelorin {

std::string compact_json(const nlohmann::json& value) {
  std::string text;
  write_compact_json(value, std::make_shared<nlohmann::detail::output_string_adapter<char>>(text));
  return text;
}

std::string json_error_text(const nlohmann::json::exception& error) {
  // The reader quotes the bytes it last read, which need not be UTF-8.
  return lossy_utf8(untagged_error_text(error));
}

// The compact writer hands over characters and runs of text through
// nlohmann's output protocol; collecting them here and passing them on in
// pieces keeps a many-megabyte document from ever being one text, and is
// faster than letting a string grow to its full size.
class OrderedObjectWriter::Buffer : public nlohmann::detail::output_adapter_protocol<char> {
 public:
  explicit Buffer(Consumer consume) : consume_(std::move(consume)) {}

  void write_character(char c) override {
    pending_.push_back(c);
    if (pending_.size() >= kPieceBytes) flush();
  }

  void write_characters(const char* text, std::size_t length) override {
    if (length >= kPieceBytes) {
      // A text that fills a piece by itself is passed on as it is.
      flush();
      consume_(std::string_view(text, length));
      return;
    }
    pending_.append(text, length);
    if (pending_.size() >= kPieceBytes) flush();
  }

  void flush() {
    if (pending_.empty()) return;
    consume_(pending_);
    pending_.clear();
  }

 private:
  static constexpr std::size_t kPieceBytes = 64 * 1024;
  Consumer consume_;
  std::string pending_;
};

OrderedObjectWriter::OrderedObjectWriter(Consumer consume)
    : buffer_(std::make_shared<Buffer>(std::move(consume))) {
  buffer_->write_character('{');
}

OrderedObjectWriter::~OrderedObjectWriter() = default;

OrderedObjectWriter& OrderedObjectWriter::add(std::string_view key, const nlohmann::json& value) {
  add_key(key);
  write_compact_json(value, buffer_);
  return *this;
}

OrderedObjectWriter& OrderedObjectWriter::add_text(std::string_view key, std::string_view json_text) {
  add_key(key);
  buffer_->write_characters(json_text.data(), json_text.size());
  return *this;
}

void OrderedObjectWriter::add_key(std::string_view key) {
  if (!empty_) buffer_->write_character(',');
  empty_ = false;
  const std::string quoted = compact_json(std::string(key));
  buffer_->write_characters(quoted.data(), quoted.size());
  buffer_->write_character(':');
}

void OrderedObjectWriter::finish() {
  buffer_->write_character('}');
  buffer_->flush();
}

OrderedObjectText::OrderedObjectText() : writer_([this](std::string_view piece) { text_ += piece; }) {}

OrderedObjectText& OrderedObjectText::add(std::string_view key, const nlohmann::json& value) {
  writer_.add(key, value);
  return *this;
}

OrderedObjectText& OrderedObjectText::add_text(std::string_view key, std::string_view json_text) {
  writer_.add_text(key, json_text);
  return *this;
}

std::string OrderedObjectText::finish() {
  writer_.finish();
  return std::move(text_);
}

}  // namespace pelorin
