#pragma once
// The blocking body of the command `export_presentation`.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "common/poisonable.h"
#include "common/result.h"
#include "shell/dialogs.h"
#include "shell/event_sink.h"
#include "store/project_library.h"

namespace pelorin {

// Snapshots the session's revision under the library mutex (released
// again at once), gathers its transcripts, renders the page from
// `template_text`, asks where to save "{name}.zip" and writes the verified
// ZIP there. True when written; false when the save dialog was dismissed;
// otherwise the message. Failures before the dialog show no dialog.
Result<bool> export_presentation_blocking(const std::shared_ptr<Poisonable<ProjectLibrary>>& library,
                                          Dialogs& dialogs, EventSink& events, std::string_view session_id,
                                          std::uint64_t revision, std::string_view name,
                                          const std::atomic<bool>& cancel, std::string_view template_text);

}  // namespace pelorin
