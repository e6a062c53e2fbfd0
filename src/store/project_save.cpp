// Saving the page's graph as the next revision of the open project, or as
// the first revision of a new one.
#include <future>
#include <limits>

#include "store/atomic_write.h"
#include "store/graph_fields.h"
#include "store/project_library.h"
#include "store/resolve_inside.h"
#include "store/session_assets.h"
#include "validation/validate_graph.h"

namespace pelorin {
namespace {

namespace fs = std::filesystem;

// The files map and asset records of a graph whose attachments all name
// tokens of the open session.
struct ReferencedFiles {
  std::map<std::string, std::string> files;
  std::vector<AssetRecord> assets;
};

Result<ReferencedFiles> files_from_tokens(const ProjectSession& session, const nlohmann::json& graph,
                                          const AttachmentReferences& references) {
  ReferencedFiles result;
  for (const nlohmann::json& attachment : attachments_of(graph)) {
    const std::string id = string_member(attachment, "id");
    const auto reference = references.find(id);
    if (reference == references.end()) return failure("Missing attachment reference.");
    // A built-in reference is no token, so it is refused here too.
    const auto token = session.tokens.find(reference->second);
    if (token == session.tokens.end()) return failure("Attachment does not belong to this project session.");
    const ManagedAttachment& stored = token->second;
    if (Result<fs::path> file = resolve_inside(session.project_folder, stored.path); !file) {
      return failure(file.error());
    }
    result.files[id] = stored.path;
    result.assets.push_back(asset_record_for(attachment, token->first, session.id, stored.size));
  }
  return result;
}

// Every check of a save into the open session but the graph's validation,
// in the order of their messages.
Result<ReferencedFiles> check_session_save(const ProjectLibrary& library, const nlohmann::json& graph,
                                           const AttachmentReferences& references, const std::string& session_id,
                                           std::optional<std::uint64_t> revision) {
  if (!library.session) return failure("No project is open.");
  const ProjectSession& session = *library.session;
  if (session.id != session_id || graph_id_of(graph) != graph_id_of(session.record.graph)) {
    return failure("This project session is no longer active. Reopen the graph.");
  }
  if (revision != session.record.revision) return failure("Stale project revision. Reopen before saving.");
  Result<ReferencedFiles> referenced = files_from_tokens(session, graph, references);
  if (!referenced) return referenced;
  if (session.record.revision == std::numeric_limits<std::uint64_t>::max()) {
    return failure("Project revision overflow.");
  }
  return referenced;
}

// previous.json first: should the second write fail, both files hold the
// session's record, which stays as it was, so the same save can be repeated.
Result<ProjectPayload> write_next_revision(ProjectSession& session, Record next, std::string next_text,
                                           std::vector<AssetRecord> assets) {
  if (session.record_text.empty()) session.record_text = record_to_json_text(session.record);
  if (Status kept = write_file_atomic(session.project_folder / "previous.json", session.record_text); !kept) {
    return failure(kept.error());
  }
  if (Status written = write_file_atomic(session.project_folder / "current.json", next_text); !written) {
    return failure(written.error());
  }
  session.record = std::move(next);
  session.record_text = std::move(next_text);
  return ProjectPayload{session.record.graph, session.record.revision, session.id, std::move(assets),
                        std::nullopt};
}

Result<ProjectPayload> save_into_session(ProjectLibrary& library, nlohmann::json graph,
                                         const AttachmentReferences& references, const std::string& session_id,
                                         std::optional<std::uint64_t> revision) {
  Record next{0, std::move(graph), {}};
  // Validating and writing the next record's text only read the graph, so
  // the two run at once; nothing is written before validation has passed.
  std::future<std::optional<std::string>> validation =
      std::async(std::launch::async, [&next] { return validate_graph(next.graph); });
  Result<ReferencedFiles> referenced = check_session_save(library, next.graph, references, session_id, revision);
  std::string next_text;
  if (referenced) {
    next.revision = library.session->record.revision + 1;
    next.files = std::move(referenced->files);
    next_text = record_to_json_text(next);
  }
  if (std::optional<std::string> invalid = validation.get()) return failure(*invalid);
  if (!referenced) return failure(referenced.error());
  return write_next_revision(*library.session, std::move(next), std::move(next_text),
                             std::move(referenced->assets));
}

}  // namespace

Result<ProjectPayload> save_project_revision(ProjectLibrary& library, nlohmann::json graph,
                                             const AttachmentReferences& references,
                                             const std::optional<std::string>& session_id,
                                             std::optional<std::uint64_t> revision) {
  if (session_id) return save_into_session(library, std::move(graph), references, *session_id, revision);
  if (std::optional<std::string> invalid = validate_graph(graph)) return failure(*invalid);
  if (revision) return failure("Missing project session.");
  if (Status created = create_project_in_library(library.root, graph, references); !created) {
    return failure(created.error());
  }
  return load_project(library, graph_id_of(graph));
}

}  // namespace pelorin
