#pragma once
// The MIME type of a picked file, guessed from its file-name extension.
#include <filesystem>
#include <string>
#include <string_view>

#include "common/media_types.h"

namespace pelorin {

// The type for the path's extension; kFallbackMimeType when it has none or
// the extension is not valid UTF-8.
std::string mime_type_for_path(const std::filesystem::path& path);

}  // namespace pelorin
