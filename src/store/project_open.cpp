// Opening a project into a new session with one new token per attachment.
#include "store/atomic_write.h"
#include "store/graph_fields.h"
#include "store/path_query.h"
#include "store/project_dir.h"
#include "store/project_library.h"
#include "store/resolve_inside.h"
#include "store/session_assets.h"
#include "store/uuid.h"

namespace pelorin {
namespace {

namespace fs = std::filesystem;

// Registers a new token for each attachment of the session's record, in
// document order. read_revision_file has checked every files entry.
Result<std::vector<AssetRecord>> issue_tokens(ProjectSession& session) {
  std::vector<AssetRecord> assets;
  for (const nlohmann::json& attachment : attachments_of(session.record.graph)) {
    const std::string& stored = session.record.files.at(string_member(attachment, "id"));
    Result<fs::path> file = resolve_inside(session.project_folder, stored);
    if (!file) return failure(file.error());
    Result<struct stat> status = own_attributes(*file);
    if (!status) return failure(status.error());
    const auto size = static_cast<std::uint64_t>(status->st_size);
    const std::string token = new_uuid_v4();
    session.tokens.emplace(token, ManagedAttachment{stored, string_member(attachment, "mime"), size});
    assets.push_back(asset_record_for(attachment, token, session.id, size));
  }
  return assets;
}

}  // namespace

Result<ProjectPayload> load_project(ProjectLibrary& library, std::string_view graph_id) {
  const fs::path folder = project_dir_path(library.root, graph_id);
  Result<Record> record = read_revision_file(folder, "current.json");
  if (!record) return failure(record.error());
  if (graph_id_of(record->graph) != graph_id) return failure("Project identity mismatch.");
  const nlohmann::json settings = {{"activeGraphId", std::string(graph_id)}};
  if (Status written = write_json_atomic(library.root / "settings.json", settings); !written) {
    return failure(written.error());
  }

  ProjectSession session{new_uuid_v4(), folder, std::move(*record), {}, {}};
  Result<std::vector<AssetRecord>> assets = issue_tokens(session);
  if (!assets) return failure(assets.error());
  // Replacing the session ends the former one and every token it issued.
  library.session = std::move(session);
  const ProjectSession& opened = *library.session;
  library.directory->publish(&opened);
  return ProjectPayload{opened.record.graph, opened.record.revision, opened.id, std::move(*assets),
                        std::nullopt};
}

}  // namespace pelorin
