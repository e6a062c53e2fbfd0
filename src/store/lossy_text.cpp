#include "store/lossy_text.h"

#include <nlohmann/json.hpp>

namespace pelorin {

std::string lossy_utf8(std::string_view bytes) {
  // The JSON writer's replace handler does the UTF-8 repair; reading its
  // output back undoes the escaping of control characters.
  const std::string quoted = nlohmann::json(std::string(bytes))
                                 .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  return nlohmann::json::parse(quoted).get<std::string>();
}

std::string display_path(const std::filesystem::path& path) {
  return lossy_utf8(path.native());
}

}  // namespace pelorin
