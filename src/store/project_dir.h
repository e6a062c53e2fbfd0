#pragma once
// Where a project lives in the library.
#include <filesystem>
#include <string_view>

namespace pelorin {

// root/projects/<64 lower-case hex digits of SHA-256 over the graph id's
// UTF-8 bytes>. Hashing keeps any id (case, separators, length) a safe and
// distinct folder name. Touches no file.
std::filesystem::path project_dir_path(const std::filesystem::path& root,
                                       std::string_view graph_id);

}  // namespace pelorin
