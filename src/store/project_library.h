#pragma once
// The open project library and its one open project session.
//
// Every operation except open_project_library runs while its caller holds
// the library mutex for the whole call.
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "common/result.h"
#include "common/unique_fd.h"
#include "store/managed_attachment.h"
#include "store/payload.h"
#include "store/record.h"
#include "store/session_directory.h"

namespace pelorin {

struct ProjectSession {
  std::string id;
  std::filesystem::path project_folder;
  Record record;
  std::map<std::string, ManagedAttachment> tokens;
  // The text of `record` as this session's last save wrote it into
  // current.json, which the next save writes again as previous.json; empty
  // until the session has saved. Only a save replaces `record`, and it
  // replaces both together.
  std::string record_text;
};

struct ProjectLibrary {
  std::filesystem::path root;
  std::optional<ProjectSession> session;
  UniqueFd lock;  // library.lock, held under an exclusive lock for the life of the process
  // The tokens of `session` for media lookups that do not take the mutex;
  // kept up to date by every operation that opens, closes or adds to it.
  std::shared_ptr<SessionDirectory> directory = std::make_shared<SessionDirectory>();
};

// What an export works from, taken under the library mutex.
struct ExportSnapshot {
  nlohmann::json graph;
  std::uint64_t revision = 0;
  std::map<std::string, std::string> files;
  std::filesystem::path project_folder;
};

// Attachment id to a session token, or "builtin:" plus a path for a graph
// that has no project yet.
using AttachmentReferences = std::map<std::string, std::string>;

// Creates root/projects and takes the lock on root/library.lock without
// waiting; a lock held elsewhere answers "This project library is already
// open in another Pelorin Graph instance.".
Result<ProjectLibrary> open_project_library(const std::filesystem::path& root);

// current.json or previous.json of a project folder with every check: not
// deleted, a real folder, a decodable record of a valid graph, named after
// its graph id, revision at least 1, every attachment stored under objects/.
Result<Record> read_revision_file(const std::filesystem::path& project_folder, std::string_view file_name);

// Opens the project into a new session with a new token per attachment and
// names it in settings.json. On failure the former session stays open.
Result<ProjectPayload> load_project(ProjectLibrary& library, std::string_view graph_id);

// With a session id: the next revision of the open project, its attachments
// named by the session's tokens, refused unless session and revision are
// current; previous.json then holds the former record. Without one: creates
// the project (create_project_in_library) and opens it. Refusals write
// nothing. Takes the graph by value so that a caller may hand it over.
Result<ProjectPayload> save_project_revision(ProjectLibrary& library, nlohmann::json graph,
                                             const AttachmentReferences& references,
                                             const std::optional<std::string>& session_id,
                                             std::optional<std::uint64_t> revision);

// A new project at revision 1 for a graph without one, its attachments'
// bytes taken from built-in references only. Built in a staging folder that
// is moved into place without replacing anything, or removed on failure.
Status create_project_in_library(const std::filesystem::path& root, const nlohmann::json& graph,
                                 const AttachmentReferences& references);

// The stored file of a token of the open session, for media and transcripts.
Result<ResolvedAttachment> resolve_session_attachment(const ProjectLibrary& library, std::string_view session_id,
                                                      std::string_view token);

// The stored file of `attachment`, checked to lie inside `project_folder`.
Result<ResolvedAttachment> resolve_managed_attachment(const std::filesystem::path& project_folder,
                                                      const ManagedAttachment& attachment);

// Copies regular files (nothing else is opened) into objects/ of the open
// project; each new object's name is its token. A failure keeps the files
// copied before it.
Result<std::vector<AssetRecord>> copy_picked_attachments(ProjectLibrary& library, std::string_view session_id,
                                                         const std::vector<std::filesystem::path>& paths);

// The open session's revision, for an export that then runs without the
// mutex; refused unless session and revision are current.
Result<ExportSnapshot> snapshot_for_export(const ProjectLibrary& library, std::string_view session_id,
                                           std::uint64_t revision);

}  // namespace pelorin
