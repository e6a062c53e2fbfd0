// Saving the page's graph as the next revision of the open project, or as
// the first revision of a new one.
#include <future>
#include <limits>
#include <system_error>
#include <thread>
#include <utility>

#include "store/atomic_write.h"
#include "store/fd_io.h"
#include "store/graph_fields.h"
#include "store/project_library.h"
#include "store/record.h"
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

// Freeing a graph of a few hundred thousand values takes tens of
// milliseconds that the saving caller need not wait for; the thread frees it
// as it ends.
void release_in_background(Record former) {
  try {
    std::thread([former = std::move(former)] {}).detach();
  } catch (const std::system_error&) {
    // No thread to be had: the record has been freed here instead, and the
    // save itself has succeeded.
  }
}

// The record's file streamed beside its target on a thread of its own; the
// serialiser writes through a small buffer. With `text`, the written text is
// also kept there.
std::future<Result<PreparedFile>> prepare_record_file(const fs::path& target, const Record& record,
                                                      std::string* text = nullptr) {
  return std::async(std::launch::async, [target, &record, text] {
    return prepare_file_atomic(target, [&record, text](int fd) { return write_record_text(fd, record, text); });
  });
}

// previous.json holds the session's record: the very bytes that its last
// save wrote as current.json, or, before the session has saved, the record
// serialised again.
std::future<Result<PreparedFile>> prepare_previous_file(const ProjectSession& session) {
  const fs::path target = session.project_folder / "previous.json";
  if (session.record_text.empty()) return prepare_record_file(target, session.record);
  return std::async(std::launch::async, [target, &text = session.record_text] {
    return prepare_file_atomic(target, [&text](int fd) { return write_all(fd, text); });
  });
}

// Once the checks have passed, validation and the writing of both records
// run at once: each only reads the graphs, and nothing replaces a file
// before validation has passed. The answer's copy of the graph is made on
// this thread meanwhile: its heap holds what earlier saves freed, where a
// new thread would fault in fresh pages for every node. current.json's text
// is kept for the session, whose next save writes it as previous.json
// without serialising the record again. previous.json moves into place
// first, while current.json may still be flushing: should the second file
// fail, both hold the session's record, which stays as it was, so the same
// save can be repeated.
Result<ProjectPayload> write_next_revision(ProjectSession& session, Record& next,
                                           std::future<std::optional<std::string>>& validation,
                                           std::vector<AssetRecord> assets) {
  // Reserved at about the former text's size: a text grown step by step
  // would fault in fresh pages for each step's copy.
  std::string next_text;
  next_text.reserve(session.record_text.size() + session.record_text.size() / 8);
  std::future<Result<PreparedFile>> previous = prepare_previous_file(session);
  std::future<Result<PreparedFile>> current =
      prepare_record_file(session.project_folder / "current.json", next, &next_text);
  nlohmann::json answer_graph = next.graph;

  if (std::optional<std::string> invalid = validation.get()) return failure(*invalid);
  for (std::future<Result<PreparedFile>>* file : {&previous, &current}) {
    Result<PreparedFile> prepared = file->get();
    if (!prepared) return failure(prepared.error());
    if (Status moved = prepared->commit(); !moved) return failure(moved.error());
  }

  release_in_background(std::exchange(session.record, std::move(next)));
  session.record_text = std::move(next_text);
  return ProjectPayload{std::move(answer_graph), session.record.revision, session.id, std::move(assets),
                        std::nullopt};
}

Result<ProjectPayload> save_into_session(ProjectLibrary& library, nlohmann::json graph,
                                         const AttachmentReferences& references, const std::string& session_id,
                                         std::optional<std::uint64_t> revision) {
  Record next{0, std::move(graph), {}};
  // Validation only reads the graph, so it runs beside the checks and writes.
  std::future<std::optional<std::string>> validation =
      std::async(std::launch::async, [&next] { return validate_graph(next.graph); });
  Result<ReferencedFiles> referenced = check_session_save(library, next.graph, references, session_id, revision);
  if (!referenced) {
    if (std::optional<std::string> invalid = validation.get()) return failure(*invalid);
    return failure(referenced.error());
  }
  next.revision = library.session->record.revision + 1;
  next.files = std::move(referenced->files);
  return write_next_revision(*library.session, next, validation, std::move(referenced->assets));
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
