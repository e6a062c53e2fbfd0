#pragma once
// The editable backup: a new graph folder with every attachment at its
// document path and `graph.json` put in place last, after every file has
// been read back and checked. Until then the folder holds no graph.json, so
// an unfinished backup is never importable; on any failure or cancellation
// the whole folder is removed.
#include <atomic>
#include <filesystem>
#include <string_view>

#include "common/result.h"
#include "shell/event_sink.h"
#include "store/project_library.h"

namespace pelorin {

inline constexpr const char* kPendingGraphName = ".graph.pending";

// Writes the backup folder "Graph-{title} - Editable-XXXXXX" inside
// `chosen_folder` and answers its path under the canonical form of
// `chosen_folder`. Sends "editable-backup-progress" for job `job_id`:
// "Preparing backup…", timed events at most every 100 ms while copying,
// one per file after its copy, one per file while verifying, and
// "Finishing verified backup…". Once the backup is complete its folders are
// flushed, so a success survives a power cut.
Result<std::filesystem::path> write_editable_backup(const std::filesystem::path& chosen_folder,
                                                    const ExportSnapshot& snapshot, const std::atomic<bool>& cancel,
                                                    EventSink& events, std::string_view job_id);

}  // namespace pelorin
