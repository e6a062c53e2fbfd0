#include "store/mime_types.h"

#include "store/lossy_text.h"

namespace pelorin {

std::string mime_type_for_path(const std::filesystem::path& path) {
  const std::string extension = path.extension().native();
  // extension() keeps the leading dot and is empty for names like ".profile".
  if (extension.size() < 2) return std::string(kFallbackMimeType);
  const std::string_view bare = std::string_view(extension).substr(1);
  if (lossy_utf8(bare) != bare) return std::string(kFallbackMimeType);
  return mime_type_for_extension(bare);
}

}  // namespace pelorin
