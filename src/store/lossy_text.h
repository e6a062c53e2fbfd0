#pragma once
// Messages are UTF-8. File names and reader excerpts may not be: they are
// converted lossily (each invalid sequence becomes U+FFFD) before they enter
// a message.
#include <filesystem>
#include <string>
#include <string_view>

namespace pelorin {

std::string lossy_utf8(std::string_view bytes);

// A path as the platform displays it, safe to put into a message.
std::string display_path(const std::filesystem::path& path);

}  // namespace pelorin
