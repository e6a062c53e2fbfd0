/*
 * Copies the session's revision for export inside with_lock, so the mutex is held only for
 * snapshot_for_export.
 */
#include "export/export_snapshot.h"

namespace pelorin {

Result<ExportSnapshot> take_export_snapshot(Poisonable<ProjectLibrary>& library, std::string_view session_id,
                                            std::uint64_t revision) {
  return with_lock(library, [&](ProjectLibrary& open) { return snapshot_for_export(open, session_id, revision); });
}

}  // namespace pelorin
