#pragma once
// A file linked into the executable at build time.
#include <cstddef>
#include <span>
#include <string_view>

namespace pelorin {

struct EmbeddedFile {
  std::string_view path;
  std::span<const unsigned char> bytes;

  std::string_view text() const {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
  }
};

// The entry of `files` whose path equals `path`, or nullptr.
const EmbeddedFile* find_embedded(std::span<const EmbeddedFile> files, std::string_view path);

}  // namespace pelorin
