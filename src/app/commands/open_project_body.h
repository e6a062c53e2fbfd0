#pragma once
// Opening a saved project, with the recovery question when only its previous
// revision can be read. Blocking-pool threads only.
#include <optional>
#include <string>

#include "common/native_state.h"
#include "common/result.h"
#include "shell/dialogs.h"

namespace pelorin {

// The project's payload; nothing when the user declines the recovery; or
// the open failure and the previous revision's failure joined by one space.
// The library mutex is free while the question is open.
Result<std::optional<ProjectPayload>> open_project_blocking(const NativeState& state, Dialogs& dialogs,
                                                            const std::string& graph_id);

}  // namespace pelorin
