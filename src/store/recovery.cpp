#include "store/recovery.h"

#include <sys/stat.h>

#include <cerrno>
#include <limits>

#include "store/atomic_write.h"
#include "store/copy_file.h"
#include "store/io_error.h"
#include "store/json_equal.h"
#include "store/project_dir.h"
#include "store/resolve_inside.h"
#include "store/temp_path.h"
#include "store/uuid.h"

namespace pelorin {
namespace {

namespace fs = std::filesystem;

bool records_equal(const Record& a, const Record& b) {
  return a.revision == b.revision && a.files == b.files && json_strictly_equal(a.graph, b.graph);
}

Status copy_record_file(const fs::path& project_folder, const fs::path& recovery_folder, const char* name) {
  Result<fs::path> source = resolve_inside(project_folder, name);
  if (!source) return failure(source.error());
  Result<std::uint64_t> copied = copy_file_verified(*source, recovery_folder / name);
  if (!copied) return failure(copied.error());
  return success();
}

// Copies of previous.json and, when it exists, current.json, as they were
// before the recovery, in a new folder that the program never reads. The
// folder is removed again unless the caller keeps it once current.json has
// been replaced: a recovery that fails before then changed nothing, and its
// copies would only pile up with every attempt.
Result<TempPath> keep_pre_recovery_files(const fs::path& project_folder) {
  const fs::path recovery_path = project_folder / ("recovery-" + new_uuid_v4());
  if (::mkdir(recovery_path.c_str(), 0777) != 0) return failure(io_error_text(errno));
  TempPath recovery_folder(recovery_path);
  if (Status copied = copy_record_file(project_folder, recovery_path, "previous.json"); !copied) {
    return failure(copied.error());
  }

  struct stat status {};
  if (::lstat((project_folder / "current.json").c_str(), &status) == 0) {
    if (Status copied = copy_record_file(project_folder, recovery_path, "current.json"); !copied) {
      return failure(copied.error());
    }
  } else if (errno != ENOENT) {
    return failure(io_error_text(errno));
  }
  // The copies must last before current.json is replaced; writing it then
  // flushes the project folder, and with it the recovery folder's name.
  if (Status synced = sync_directory(recovery_path); !synced) return failure(synced.error());
  return recovery_folder;
}

}  // namespace

Result<Record> load_previous_revision(const ProjectLibrary& library, std::string_view graph_id) {
  const fs::path folder = project_dir_path(library.root, graph_id);
  if (read_revision_file(folder, "current.json")) {
    return failure("The current project is readable. Reopen it without recovery.");
  }
  Result<Record> previous = read_revision_file(folder, "previous.json");
  if (!previous) return failure("No usable previous revision. Import an editable backup. " + previous.error());
  return previous;
}

Result<ProjectPayload> recover_previous_revision(ProjectLibrary& library, std::string_view graph_id,
                                                 const Record& expected) {
  Result<Record> record = load_previous_revision(library, graph_id);
  if (!record) return failure(record.error());
  if (!records_equal(*record, expected)) {
    return failure("The saved revision changed. Reopen the graph before recovering.");
  }
  const fs::path folder = project_dir_path(library.root, graph_id);
  Result<TempPath> recovery_folder = keep_pre_recovery_files(folder);
  if (!recovery_folder) return failure(recovery_folder.error());

  if (record->revision == std::numeric_limits<std::uint64_t>::max()) return failure("Project revision overflow.");
  record->revision += 1;
  if (Status written = write_record_atomic(folder / "current.json", *record); !written) {
    return failure(written.error());
  }
  recovery_folder->keep();
  Result<ProjectPayload> payload = load_project(library, graph_id);
  if (payload) payload->recovery = std::string(kRecoveryMessage);
  return payload;
}

}  // namespace pelorin
