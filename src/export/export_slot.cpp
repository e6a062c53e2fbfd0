/*
 * Every operation takes the slot's Poisonable lock, so claiming, releasing, querying and
 * cancelling are serialised. The cancel flag is shared between the stored job and the running
 * export, which lets cancel_export_job reach the body through the slot alone.
 */
#include "export/export_slot.h"

#include <utility>

namespace pelorin {

Result<std::shared_ptr<std::atomic<bool>>> claim_export_slot(ExportSlot& slot, std::string job_id) {
  // The flag is allocated before the lock is taken; a refused claim simply drops it.
  auto cancel = std::make_shared<std::atomic<bool>>(false);
  Result<ExportSlot::Guard> guard = slot.lock();
  if (!guard) return failure(guard.error());
  if (guard.value()->has_value()) return failure(kAnotherExportRunningText);
  **guard = ExportJob{std::move(job_id), cancel};
  return cancel;
}

Status release_export_slot(ExportSlot& slot) {
  Result<ExportSlot::Guard> guard = slot.lock();
  if (!guard) return failure(guard.error());
  guard.value()->reset();
  return success();
}

bool export_slot_held(ExportSlot& slot) {
  Result<ExportSlot::Guard> guard = slot.lock();
  // A poisoned lock counts as not held, even though the failed job stays in the slot.
  return guard && guard.value()->has_value();
}

Status cancel_export_job(ExportSlot& slot, std::string_view job_id) {
  Result<ExportSlot::Guard> guard = slot.lock();
  if (!guard) return failure(guard.error());
  const std::optional<ExportJob>& job = **guard;
  if (job && job->id == job_id) job->cancel->store(true, std::memory_order_relaxed);
  return success();
}

}  // namespace pelorin
