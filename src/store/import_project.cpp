/*
 * Imports an editable graph folder into the library. read_import_graph checks the held folder,
 * finds graph.json beneath its descriptor, reads it under a size limit and validates it.
 * check_import_conflict uses that read to ask whether the id is taken. import_project_into_library
 * reads the folder again, optionally turns the graph into a separate copy, and builds the project.
 * build_project_folder copies each attachment into objects/ of a staging folder, writes
 * current.json there and renames the staging folder into place without replacing, so projects/
 * never holds a half-built project.
 */
#include "store/import_project.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <map>
#include <utility>

#include "store/atomic_write.h"
#include "store/copy_file.h"
#include "store/graph_fields.h"
#include "store/io_error.h"
#include "store/json_read.h"
#include "store/lossy_text.h"
#include "store/path_query.h"
#include "store/project_dir.h"
#include "store/record.h"
#include "store/rename_noreplace.h"
#include "store/resolve_inside.h"
#include "store/temp_path.h"
#include "store/uuid.h"
#include "validation/validate_graph.h"

namespace pelorin {
namespace {

namespace fs = std::filesystem;

using StoredFiles = std::map<std::string, std::string>;

std::string quoted(const fs::path& path) { return "\"" + display_path(path) + "\""; }

std::string graph_json_not_found_message(const fs::path& folder) {
  return "graph.json was not found in " + quoted(folder) +
         ". Choose the folder that directly contains graph.json, usually a subfolder named after the graph. "
         "Keep its assets folder alongside it. To create an editable export, open the graph in the old "
         "browser editor and choose Export → Editable project.";
}

std::string cannot_read_graph_message(const fs::path& folder, std::string_view message) {
  return "Cannot read graph.json in " + quoted(folder) + ": " + std::string(message);
}

// graph.json must be there, links not followed, before it is resolved.
Status find_graph_json(const ImportFolder& folder) {
  struct stat status {};
  // fstatat works beneath the held descriptor; AT_SYMLINK_NOFOLLOW checks the name itself, so a
  // link named graph.json counts as present here, whatever it points at.
  if (::fstatat(folder.fd->get(), "graph.json", &status, AT_SYMLINK_NOFOLLOW) == 0) return success();
  // Only a missing name gets the guidance message; any other error is reported with the OS text.
  if (errno == ENOENT) return failure(graph_json_not_found_message(folder.path));
  return failure("Cannot access graph.json in " + quoted(folder.path) + ": " + io_error_text(errno));
}

// A new id and title, so that the copy sits beside the project it conflicts
// with; every other member stays as it was.
Status make_separate_copy(nlohmann::json& document) {
  // operator[] creates the graph member if it is absent.
  nlohmann::json& graph = document["graph"];
  graph["id"] = "graph-" + new_uuid_v4();
  // A title "Map" becomes "Map (imported copy)"; a missing title gives " (imported copy)" alone.
  graph["title"] = string_member(graph, "title") + " (imported copy)";
  // Validated again, since the id and title have changed.
  if (std::optional<std::string> invalid = validate_graph(document)) return failure(*invalid);
  return success();
}

// Copies every attachment file of the graph folder into `objects` under a
// fresh name and answers the attachment id to stored path map.
Result<StoredFiles> copy_attachments(const ImportFolder& graph_folder, const nlohmann::json& document,
                                     const fs::path& objects) {
  StoredFiles files;
  for (const nlohmann::json& attachment : attachments_of(document)) {
    const std::string path = string_member(attachment, "path");
    Result<OpenRegularFile> source = open_inside(graph_folder.fd->get(), path);
    if (!source) return failure(read_attachment_error(path, graph_folder.path, source.error()));
    // A fresh UUID for each copy, so two attachments with the same path still get separate stored
    // files.
    const std::string name = new_uuid_v4();
    Result<std::uint64_t> copied = copy_file_verified(*source, objects / name);
    if (!copied) return failure(copy_attachment_error(path, graph_folder.path, copied.error()));
    // Keyed by attachment id: a repeated id keeps only the last stored path.
    files[string_member(attachment, "id")] = "objects/" + name;
  }
  // The copies are flushed; their names in the folder must be too.
  if (Status synced = sync_directory(objects); !synced) return failure(synced.error());
  return files;
}

// Builds the whole project in a staging folder and moves it into place in
// one step; on failure the staging folder goes with everything in it.
Status build_project_folder(const fs::path& root, const ImportFolder& graph_folder, nlohmann::json document,
                            const fs::path& project_folder) {
  // Inside projects/, so the final rename stays on one file system; the prefix marks the folder as
  // staging.
  Result<TempPath> staging = create_temp_dir(root / "projects", kImportStagingPrefix);
  if (!staging) return failure(staging.error());
  const fs::path objects = staging->path() / "objects";
  if (::mkdir(objects.c_str(), 0777) != 0) return failure(io_error_text(errno));

  Result<StoredFiles> files = copy_attachments(graph_folder, document, objects);
  if (!files) return failure(files.error());
  // Revision 1, the validated document, and the id-to-path map of the stored attachments.
  const Record record{1, std::move(document), std::move(*files)};
  if (Status written = write_record_atomic(staging->path() / "current.json", record); !written) {
    return written;
  }
  // Never replaces a project folder, even one that appeared since the check.
  Status moved = rename_noreplace(staging->path(), project_folder);
  // keep is called only after a successful move; on failure the staging tree is removed as on any
  // other early return.
  if (moved) staging->keep();
  return moved;
}

}  // namespace

std::string read_attachment_error(std::string_view attachment_path, const fs::path& graph_folder,
                                  std::string_view message) {
  return "Cannot read attachment \"" + lossy_utf8(attachment_path) + "\" in " + quoted(graph_folder) + ": " +
         std::string(message);
}

std::string copy_attachment_error(std::string_view attachment_path, const fs::path& graph_folder,
                                  std::string_view message) {
  return "Cannot copy attachment \"" + lossy_utf8(attachment_path) + "\" from " + quoted(graph_folder) +
         " into the app library: " + std::string(message);
}

Result<nlohmann::json> read_import_graph(const ImportFolder& graph_folder) {
  struct stat status {};
  // fstat of the held descriptor, not of the path, so the check concerns the folder the search
  // opened.
  if (::fstat(graph_folder.fd->get(), &status) != 0) {
    return failure("Cannot access the selected folder " + quoted(graph_folder.path) + ": " + io_error_text(errno));
  }
  if (!S_ISDIR(status.st_mode)) return failure("Choose the extracted folder that directly contains graph.json.");
  if (Status found = find_graph_json(graph_folder); !found) return failure(found.error());

  Result<OpenRegularFile> file = open_inside(graph_folder.fd->get(), "graph.json");
  if (!file) return failure(cannot_read_graph_message(graph_folder.path, file.error()));
  // Read under kJsonFileLimit; read and parse errors both get the cannot-read prefix.
  Result<nlohmann::json> document = read_json_limited(*file, kJsonFileLimit);
  if (!document) return failure(cannot_read_graph_message(graph_folder.path, document.error()));
  // validate_graph answers an error text, or nothing for a valid document.
  if (std::optional<std::string> invalid = validate_graph(*document)) return failure(*invalid);
  return document;
}

Result<std::optional<std::string>> check_import_conflict(const ProjectLibrary& library,
                                                         const ImportFolder& graph_folder) {
  Result<nlohmann::json> document = read_import_graph(graph_folder);
  if (!document) return failure(document.error());
  // The project folder path is derived from graph.id, and any existing entry there counts as
  // taken.
  Result<bool> taken = path_exists(project_dir_path(library.root, graph_id_of(*document)));
  if (!taken) return failure(taken.error());
  // An empty optional means no conflict; otherwise it holds the imported graph's own title, ""
  // when it has none.
  if (!*taken) return std::optional<std::string>();
  return std::optional<std::string>(string_member((*document)["graph"], "title"));
}

Result<ProjectPayload> import_project_into_library(ProjectLibrary& library, const ImportFolder& graph_folder,
                                                   bool separate_copy) {
  // Read again: the folder may have changed while the user was asked.
  Result<nlohmann::json> document = read_import_graph(graph_folder);
  if (!document) return failure(document.error());
  if (separate_copy) {
    if (Status copied = make_separate_copy(*document); !copied) return failure(copied.error());
  }

  const std::string id = graph_id_of(*document);
  const fs::path project_folder = project_dir_path(library.root, id);
  struct stat existing {};
  // Any entry at the path blocks the import; rename_noreplace in build_project_folder still
  // refuses one that appears after this check.
  if (::stat(project_folder.c_str(), &existing) == 0) {
    return failure("This graph ID is already in the library. Import a separate copy or open the existing saved "
                   "graph.");
  }
  if (Status built = build_project_folder(library.root, graph_folder, std::move(*document), project_folder);
      !built) {
    return failure(built.error());
  }
  // The payload comes from loading the project just placed, not from the document in memory.
  return load_project(library, id);
}

}  // namespace pelorin
