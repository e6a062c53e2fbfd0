/*
 * A linear search of embedded files by exact path that answers the first match.
 */
#include "embed/embedded_file.h"

namespace pelorin {

const EmbeddedFile* find_embedded(std::span<const EmbeddedFile> files, std::string_view path) {
  for (const auto& file : files) {
    if (file.path == path) return &file;
  }
  return nullptr;
}

}  // namespace pelorin
