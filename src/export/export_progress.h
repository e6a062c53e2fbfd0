#pragma once
// The progress of an export job as the page sees it, and the two events that
// carry it.
#include <cstdint>
#include <string>
#include <string_view>

#include "shell/event_sink.h"

namespace pelorin {

inline constexpr const char* kBackupProgressEvent = "editable-backup-progress";
inline constexpr const char* kPresentationProgressEvent = "presentation-export-progress";

// Phase texts, each ending in U+2026.
inline constexpr const char* kPreparingBackupText = "Preparing backup\u2026";
inline constexpr const char* kFinishingBackupText = "Finishing verified backup\u2026";
inline constexpr const char* kVerifyingZipText = "Verifying ZIP checksums\u2026";
inline constexpr const char* kPublishingZipText = "Publishing verified ZIP\u2026";

struct Progress {
  std::uint64_t completed = 0;  // bytes done
  std::uint64_t total = 0;      // bytes of the whole job
  std::string file;             // a document path, an entry name or a phase text
  bool finishing = false;       // verification runs
  bool committing = false;      // the final publishing step runs
};

// {"job":…,"progress":{…}} with the keys in ascending byte order at both levels.
std::string backup_progress_payload(std::string_view job_id, const Progress& progress);
// The bare Progress in its fixed key order: completed, total, file,
// finishing, committing. It names no job.
std::string presentation_progress_payload(const Progress& progress);

// Neither reports a failure to send: the export goes on without it.
void emit_backup_progress(EventSink& events, std::string_view job_id, const Progress& progress);
void emit_presentation_progress(EventSink& events, const Progress& progress);

}  // namespace pelorin
