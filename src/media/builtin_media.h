#pragma once
// The built-in demonstration media, served from the bytes linked into the
// executable with the MIME type their attachment has in the example
// document.
#include <optional>
#include <string_view>

namespace pelorin {

struct BuiltinMedia {
  std::string_view bytes;  // live for the whole run
  std::string_view mime;
};

// The built-in file of exactly `attachment_path`, or none.
std::optional<BuiltinMedia> find_builtin_media(std::string_view attachment_path);

}  // namespace pelorin
