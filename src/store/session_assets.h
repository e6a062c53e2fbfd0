#pragma once
// Small pieces shared by the operations on the open project session.
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "store/project_library.h"

namespace pelorin {

// The page's record of one attachment of a graph document under `token`.
AssetRecord asset_record_for(const nlohmann::json& attachment, const std::string& token,
                             const std::string& session_id, std::uint64_t size);

// Whether a project is open and `session_id` names its session.
bool is_open_session(const ProjectLibrary& library, std::string_view session_id);

}  // namespace pelorin
