#pragma once
// The standard table of file-name extensions and the media (MIME) types of
// their files, read both ways.
#include <optional>
#include <string>
#include <string_view>

namespace pelorin {

inline constexpr std::string_view kFallbackMimeType = "application/octet-stream";

// The type that the table gives for the extension (without the dot),
// letter case ignored; kFallbackMimeType when the table has no entry.
std::string mime_type_for_extension(std::string_view extension);

// The usual extension (without the dot) of files of `mime_type`, a type
// without parameters, letter case ignored; none for a type the table does
// not know, and for kFallbackMimeType, which says nothing of the content.
std::optional<std::string_view> extension_for_mime_type(std::string_view mime_type);

}  // namespace pelorin
