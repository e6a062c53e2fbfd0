#pragma once
// The export slot of NativeState: at most one export runs in the whole
// application. An export command claims the slot before its dialog opens and
// releases it once its body has returned, whatever the outcome.
#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "common/native_state.h"
#include "common/result.h"

namespace pelorin {

using ExportSlot = Poisonable<std::optional<ExportJob>>;

inline constexpr const char* kAnotherExportRunningText = "Another export is already running.";

// Puts a new job with `job_id` and a fresh cancel flag into an empty slot and
// answers the flag. A held slot answers "Another export is already running."
// and is left alone; a poisoned one answers the poison text.
Result<std::shared_ptr<std::atomic<bool>>> claim_export_slot(ExportSlot& slot, std::string job_id);

// Empties the slot without comparing ids. When the mutex is poisoned the slot
// keeps its job and the poison text is answered.
Status release_export_slot(ExportSlot& slot);

// Whether an export holds the slot. A poisoned slot keeps the job of a body
// that failed, which runs no more.
bool export_slot_held(ExportSlot& slot);

// Sets the cancel flag of the running job when its id equals `job_id` byte
// for byte; any other id, or an empty slot, changes nothing. Fails only with
// the poison text.
Status cancel_export_job(ExportSlot& slot, std::string_view job_id);

}  // namespace pelorin
