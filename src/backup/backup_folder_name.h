#pragma once
// The name of a backup folder: "Graph-{title} - Editable-" and six random
// letters or digits, the title made safe for a folder name on every system.
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace pelorin {

// The nine characters no common file system accepts in a name:
// \ / : * ? " < > |
bool is_reserved_file_name_char(char32_t c);

// The first 60 characters of `title`, each control character (U+0000 to
// U+001F, U+007F to U+009F) and reserved character replaced by "-".
std::string sanitize_file_name(std::string_view title);

// The sanitized `graph.title` (empty unless a string), cut to at most 160
// bytes on a character boundary, trailing full stops and blanks removed.
std::string backup_title_part(const nlohmann::json& graph);

// "Graph-{title part} - Editable-": the folder name before its random part.
std::string backup_folder_prefix(const nlohmann::json& graph);

}  // namespace pelorin
