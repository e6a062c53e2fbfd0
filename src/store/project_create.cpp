// Creating a project for a graph that has none yet, from built-in media.
#include <sys/stat.h>

#include <cerrno>

#include "common/unique_fd.h"
#include "demo/builtin_demo.h"
#include "store/atomic_write.h"
#include "store/fd_io.h"
#include "store/graph_fields.h"
#include "store/io_error.h"
#include "store/new_file.h"
#include "store/path_query.h"
#include "store/project_dir.h"
#include "store/project_library.h"
#include "store/rename_noreplace.h"
#include "store/temp_path.h"
#include "store/uuid.h"
#include "validation/validate_graph.h"

namespace pelorin {
namespace {

namespace fs = std::filesystem;

// Stores the built-in file of every attachment under objects/ in the
// staging folder and answers the record's files map.
Result<std::map<std::string, std::string>> store_builtin_attachments(const fs::path& staging,
                                                                     const nlohmann::json& graph,
                                                                     const AttachmentReferences& references) {
  std::map<std::string, std::string> files;
  for (const nlohmann::json& attachment : attachments_of(graph)) {
    const std::string id = string_member(attachment, "id");
    const auto reference = references.find(id);
    const auto bytes = builtin_attachment_bytes(reference == references.end() ? "" : reference->second,
                                                string_member(attachment, "path"));
    if (!bytes) return failure("Import a project folder to bring its attachments into the project library.");
    const std::string stored = "objects/" + new_uuid_v4();
    const std::string_view content(reinterpret_cast<const char*>(bytes->data()), bytes->size());
    if (Status written = write_new_file(staging / stored, content); !written) return failure(written.error());
    files[id] = stored;
  }
  if (Status synced = sync_directory(staging / "objects"); !synced) return failure(synced.error());
  return files;
}

}  // namespace

Status create_project_in_library(const fs::path& root, const nlohmann::json& graph,
                                 const AttachmentReferences& references) {
  if (std::optional<std::string> invalid = validate_graph(graph)) return failure(*invalid);
  const fs::path folder = project_dir_path(root, graph_id_of(graph));
  Result<bool> exists = path_exists(folder);
  if (!exists) return failure(exists.error());
  // A deleted project keeps its folder, so its id is never created again.
  if (*exists) return failure("Graph already exists. Open it before saving changes.");

  // Removed with everything in it unless it is moved into place.
  Result<TempPath> staging = create_temp_dir(root / "projects", kCreateStagingPrefix);
  if (!staging) return failure(staging.error());
  if (::mkdir((staging->path() / "objects").c_str(), 0777) != 0) return failure(io_error_text(errno));

  Result<std::map<std::string, std::string>> files = store_builtin_attachments(staging->path(), graph, references);
  if (!files) return failure(files.error());
  if (Status written = write_record_atomic(staging->path() / "current.json", Record{1, graph, std::move(*files)});
      !written) {
    return written;
  }
  // Never replaces a project folder that appeared since the check above.
  Status moved = rename_noreplace(staging->path(), folder);
  if (moved) staging->keep();
  return moved;
}

}  // namespace pelorin
