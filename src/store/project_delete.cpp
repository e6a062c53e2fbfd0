/*
 * Writes deleted.json once a revision reads, then closes the session if it holds this folder.
 */
#include "store/project_delete.h"

#include "store/atomic_write.h"
#include "store/project_dir.h"

namespace pelorin {

Status mark_project_deleted(ProjectLibrary& library, std::string_view graph_id) {
  const std::filesystem::path folder = project_dir_path(library.root, graph_id);
  // previous.json is read only when current.json fails, and only its error is answered.
  if (!read_revision_file(folder, "current.json")) {
    if (Result<Record> previous = read_revision_file(folder, "previous.json"); !previous) {
      return failure(previous.error());
    }
  }
  const nlohmann::json marker = {{"id", std::string(graph_id)}};
  if (Status written = write_json_atomic(folder / "deleted.json", marker); !written) return written;
  // Reached only after the marker is written, so a failed write leaves the session open.
  if (library.session && library.session->project_folder == folder) {
    library.session.reset();
    library.directory->publish(nullptr);
  }
  return success();
}

}  // namespace pelorin
