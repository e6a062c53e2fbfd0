/*
 * Locks the export slot and sets the running job's cancel flag only when its id matches; a lock
 * failure is passed back.
 */
#include "app/commands/cancel_export.h"

namespace pelorin {

Status cancel_export(const NativeState& state, const std::string& job) {
  auto slot = state.export_job->lock();
  if (!slot) return Error{slot.error()};
  const std::optional<ExportJob>& running = **slot;
  if (running && running->id == job) running->cancel->store(true);
  return success();
}

}  // namespace pelorin
