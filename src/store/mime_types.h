#pragma once
// The MIME type of a picked file, guessed from its file-name extension.
#include <filesystem>
#include <string>
#include <string_view>

namespace pelorin {

inline constexpr std::string_view kFallbackMimeType = "application/octet-stream";

// The type that a standard table gives for the extension (without the dot),
// letter case ignored; kFallbackMimeType when the table has no entry.
std::string mime_type_for_extension(std::string_view extension);

// The type for the path's extension; kFallbackMimeType when it has none or
// the extension is not valid UTF-8.
std::string mime_type_for_path(const std::filesystem::path& path);

}  // namespace pelorin
