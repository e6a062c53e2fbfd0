/*
 * Turns a Progress into the JSON text of the two export progress events and sends it through the
 * event sink. The backup form wraps the progress with its job id. The presentation form is the
 * bare object, with its keys added one by one in the order its header states.
 */
#include "export/export_progress.h"

#include <nlohmann/json.hpp>

#include "store/json_text.h"

namespace pelorin {

// For job "j1", the outer keys come out as job, progress, and the inner ones as committing,
// completed, file, finishing, total.
std::string backup_progress_payload(std::string_view job_id, const Progress& progress) {
  // nlohmann's objects keep their keys sorted, which is the order wanted.
  const nlohmann::json payload = {
      {"job", job_id},
      {"progress",
       {{"committing", progress.committing},
        {"completed", progress.completed},
        {"file", progress.file},
        {"finishing", progress.finishing},
        {"total", progress.total}}},
  };
  return compact_json(payload);
}

std::string presentation_progress_payload(const Progress& progress) {
  return OrderedObjectText()
      .add("completed", progress.completed)
      .add("total", progress.total)
      .add("file", progress.file)
      .add("finishing", progress.finishing)
      .add("committing", progress.committing)
      .finish();
}

void emit_backup_progress(EventSink& events, std::string_view job_id, const Progress& progress) {
  events.emit(kBackupProgressEvent, backup_progress_payload(job_id, progress));
}

void emit_presentation_progress(EventSink& events, const Progress& progress) {
  events.emit(kPresentationProgressEvent, presentation_progress_payload(progress));
}

}  // namespace pelorin
