#pragma once
// The largest built-in demonstration file of a kind, for tests and
// benchmarks that need the heaviest answer the media origin sends from the
// executable's own bytes.
#include <string>
#include <string_view>

#include "demo/builtin_demo.h"

namespace pelorin::testing {

// The attachment path of the largest built-in file whose name ends with
// `ending`; empty when there is none.
inline std::string largest_builtin(std::string_view ending) {
  const EmbeddedFile* largest = nullptr;
  for (const EmbeddedFile& file : builtin_media_files()) {
    if (file.path.ends_with(ending) && (!largest || file.bytes.size() > largest->bytes.size())) largest = &file;
  }
  return largest ? std::string(largest->path) : std::string();
}

}  // namespace pelorin::testing
