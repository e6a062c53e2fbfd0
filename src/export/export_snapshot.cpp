#include "export/export_snapshot.h"

namespace pelorin {

Result<ExportSnapshot> take_export_snapshot(Poisonable<ProjectLibrary>& library, std::string_view session_id,
                                            std::uint64_t revision) {
  Result<Poisonable<ProjectLibrary>::Guard> guard = library.lock();
  if (!guard) return failure(guard.error());
  return snapshot_for_export(**guard, session_id, revision);
}

}  // namespace pelorin
