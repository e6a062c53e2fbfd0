#pragma once
// The open project library and its one open project session.
//
// Every operation except open_project_library runs while its caller holds
// the library mutex for the whole call.
#include <cstdint>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "common/result.h"
#include "store/payload.h"
#include "store/record.h"
#include "store/unique_fd.h"

namespace pelorin {

// What an attachment token stands for.
struct ManagedAttachment {
  std::string path;  // "objects/<uuid>", relative to the project folder
  std::string mime;
  std::uint64_t size = 0;
};

// A token resolved to its stored file.
struct ResolvedAttachment {
  std::filesystem::path path;  // canonical absolute path of the stored file
  std::string stored_path;     // "objects/<uuid>"
  std::string mime;
  std::uint64_t size = 0;
};

struct ProjectSession {
  std::string id;
  std::filesystem::path project_folder;
  Record record;
  std::map<std::string, ManagedAttachment> tokens;
  // record_to_json_text(record) once a save has written it, which the next
  // save writes again as previous.json; empty until then.
  std::string record_text;
};

struct ProjectLibrary {
  std::filesystem::path root;
  std::optional<ProjectSession> session;
  UniqueFd lock;  // library.lock, held under an exclusive lock for the life of the process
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

Result<ProjectLibrary> open_project_library(const std::filesystem::path& root);

Result<Record> read_revision_file(const std::filesystem::path& project_folder, std::string_view file_name);

Result<ProjectPayload> load_project(ProjectLibrary& library, std::string_view graph_id);

// Takes the graph by value so that a caller may hand over its document.
Result<ProjectPayload> save_project_revision(ProjectLibrary& library, nlohmann::json graph,
                                             const AttachmentReferences& references,
                                             const std::optional<std::string>& session_id,
                                             std::optional<std::uint64_t> revision);

Status create_project_in_library(const std::filesystem::path& root, const nlohmann::json& graph,
                                 const AttachmentReferences& references);

Result<ResolvedAttachment> resolve_session_attachment(const ProjectLibrary& library, std::string_view session_id,
                                                      std::string_view token);

Result<std::vector<AssetRecord>> copy_picked_attachments(ProjectLibrary& library, std::string_view session_id,
                                                         const std::vector<std::filesystem::path>& paths);

Result<ExportSnapshot> snapshot_for_export(const ProjectLibrary& library, std::string_view session_id,
                                           std::uint64_t revision);

}  // namespace pelorin
