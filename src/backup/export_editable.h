#pragma once
// The blocking body of the command `export_editable`.
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "common/poisonable.h"
#include "common/result.h"
#include "shell/dialogs.h"
#include "shell/event_sink.h"
#include "store/project_library.h"

namespace pelorin {

// Snapshots the session's revision under the library mutex (released again
// at once), asks for a folder and writes the verified backup there. The
// backup folder's path as text (invalid UTF-8 replaced by U+FFFD); nothing
// when the picker was dismissed; otherwise the message.
Result<std::optional<std::string>> export_editable_blocking(
    const std::shared_ptr<Poisonable<ProjectLibrary>>& library, Dialogs& dialogs, EventSink& events,
    std::string_view session_id, std::uint64_t revision, std::string_view job_id, const std::atomic<bool>& cancel);

}  // namespace pelorin
