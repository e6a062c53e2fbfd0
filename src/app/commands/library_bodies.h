#pragma once
// The command bodies that are one library operation under the library
// mutex, their arguments passed as they came. Blocking-pool threads only.
#include <cstdint>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "common/native_state.h"
#include "common/result.h"

namespace pelorin {

// The saved-graphs list (ProjectListEntry objects).
Result<nlohmann::json> list_projects_blocking(const NativeState& state);

// The graph id to reopen at start-up, or nothing.
Result<std::optional<std::string>> restore_project_blocking(const NativeState& state);

Status delete_project_blocking(const NativeState& state, const std::string& graph_id);

Result<ProjectPayload> save_project_blocking(const NativeState& state, nlohmann::json graph,
                                             const AttachmentReferences& references,
                                             const std::optional<std::string>& session,
                                             std::optional<std::uint64_t> revision);

// Copies the picked files into the open project, keeping the mutex for the
// whole copy; one record per path, in the given order.
Result<std::vector<AssetRecord>> pick_attachments_blocking(const NativeState& state, const std::string& session,
                                                           const std::vector<std::filesystem::path>& paths);

}  // namespace pelorin
