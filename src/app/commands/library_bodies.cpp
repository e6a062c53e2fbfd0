/*
 * Wraps each single library operation in with_library so it runs under the library mutex.
 * Arguments are forwarded as they came, and results and failures pass through unchanged. Each body
 * holds the lock only for its one call.
 */
#include "app/commands/library_bodies.h"

#include "app/commands/library_lock.h"
#include "store/project_delete.h"
#include "store/project_list.h"
#include "store/restore.h"

namespace pelorin {

Result<nlohmann::json> list_projects_blocking(const NativeState& state) {
  return with_library(state, [](ProjectLibrary& library) { return list_project_entries(library); });
}

Result<std::optional<std::string>> restore_project_blocking(const NativeState& state) {
  return with_library(state, [](ProjectLibrary& library) { return restore_last_project(library); });
}

Status delete_project_blocking(const NativeState& state, const std::string& graph_id) {
  // The lambda captures graph_id and the other arguments by reference, which relies on
  // with_library running the operation before it returns.
  return with_library(state, [&](ProjectLibrary& library) { return mark_project_deleted(library, graph_id); });
}

Result<ProjectPayload> save_project_blocking(const NativeState& state, nlohmann::json graph,
                                             const AttachmentReferences& references,
                                             const std::optional<std::string>& session,
                                             std::optional<std::uint64_t> revision) {
  return with_library(state, [&](ProjectLibrary& library) {
    return save_project_revision(library, std::move(graph), references, session, revision);
  });
}

Result<std::vector<AssetRecord>> pick_attachments_blocking(const NativeState& state, const std::string& session,
                                                           const std::vector<std::filesystem::path>& paths) {
  return with_library(state,
                      [&](ProjectLibrary& library) { return copy_picked_attachments(library, session, paths); });
}

}  // namespace pelorin
