// Reading a stored revision with every consistency check.
#include "store/graph_fields.h"
#include "store/json_read.h"
#include "store/path_query.h"
#include "store/project_dir.h"
#include "store/project_library.h"
#include "store/resolve_inside.h"
#include "validation/validate_graph.h"

namespace pelorin {
namespace {

namespace fs = std::filesystem;

// Every attachment's stored path must begin with this prefix.
constexpr std::string_view kStoredObjectPrefix = "objects/";

Status check_project_folder(const fs::path& project_folder) {
  // A deletion marker refuses the project before its folder type or files are looked at.
  Result<bool> deleted = path_exists(project_folder / "deleted.json");
  if (!deleted) return failure(deleted.error());
  if (*deleted) return failure("This saved graph has been deleted.");

  Result<struct stat> status = own_attributes(project_folder);
  if (!status) return failure(status.error());
  // lstat: a link to a folder is no project folder, wherever it points.
  if (!S_ISDIR(status->st_mode)) return failure("Invalid managed project directory.");
  return success();
}

// The folder is named after the graph id it holds, so a folder copied or
// renamed under another project's name is refused.
bool identity_and_revision_match(const fs::path& project_folder, const Record& record) {
  const fs::path expected = project_dir_path(fs::path(), graph_id_of(record.graph)).filename();
  // Revision 0 is refused, so every accepted record has a revision of at least 1.
  return project_folder.filename() == expected && record.revision != 0;
}

Status check_attachment_files(const fs::path& project_folder, const Record& record) {
  for (const nlohmann::json& attachment : attachments_of(record.graph)) {
    // Entries of files that no attachment names are not checked.
    const auto entry = record.files.find(string_member(attachment, "id"));
    if (entry == record.files.end()) return failure("Committed attachment is missing.");
    const std::string& stored = entry->second;
    if (stored.size() < 8 || !stored.starts_with(kStoredObjectPrefix)) {
      return failure("Invalid managed attachment record.");
    }
    // Only that the file is a regular file inside the folder is checked; its resolved path is
    // dropped.
    if (Result<fs::path> file = resolve_inside(project_folder, stored); !file) {
      return failure(file.error());
    }
  }
  return success();
}

}  // namespace

Result<Record> read_revision_file(const fs::path& project_folder, std::string_view file_name) {
  if (Status folder = check_project_folder(project_folder); !folder) return failure(folder.error());

  // The revision file itself is resolved inside the folder like an attachment, so a link or a
  // non-regular file is refused before reading.
  Result<fs::path> file = resolve_inside(project_folder, file_name);
  if (!file) return failure(file.error());
  Result<nlohmann::json> value = read_json_limited(*file, kRecordFileLimit);
  if (!value) return failure(value.error());
  Result<Record> record = record_from_json(*value);
  if (!record) return record;
  // The graph is validated before its id and attachments are read from it below.
  if (std::optional<std::string> invalid = validate_graph(record->graph)) return failure(*invalid);

  if (!identity_and_revision_match(project_folder, *record)) {
    return failure("Project identity or revision mismatch.");
  }
  // Attachment files are checked only once identity and revision have matched.
  if (Status files = check_attachment_files(project_folder, *record); !files) return failure(files.error());
  return record;
}

}  // namespace pelorin
