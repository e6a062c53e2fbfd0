/*
 * Runs the editable export in order: snapshot, folder picker, then the writer. A dismissed picker
 * is a success holding no path, kept apart from a failure.
 */
#include "backup/export_editable.h"

#include "backup/backup_writer.h"
#include "export/export_snapshot.h"
#include "store/lossy_text.h"

namespace pelorin {

Result<std::optional<std::string>> export_editable_blocking(
    const std::shared_ptr<Poisonable<ProjectLibrary>>& library, Dialogs& dialogs, EventSink& events,
    std::string_view session_id, std::uint64_t revision, std::string_view job_id, const std::atomic<bool>& cancel) {
  // The snapshot is taken before the picker opens, so edits made while it is open are not in the
  // backup.
  Result<ExportSnapshot> snapshot = take_export_snapshot(*library, session_id, revision);
  if (!snapshot) return failure(snapshot.error());
  const std::optional<std::filesystem::path> chosen =
      dialogs.pick_folder("Choose where to create the editable backup folder");
  if (!chosen) return std::optional<std::string>();
  Result<std::filesystem::path> backup = write_editable_backup(*chosen, *snapshot, cancel, events, job_id);
  if (!backup) return failure(backup.error());
  return std::optional<std::string>(display_path(*backup));
}

}  // namespace pelorin
