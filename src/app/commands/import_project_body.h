#pragma once
// Importing a graph folder that the user picked. The folder search runs
// without the library mutex; the conflict check and the import each take it
// again. Blocking-pool threads only.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "common/native_state.h"
#include "common/result.h"
#include "shell/dialogs.h"

namespace pelorin {

// The imported project's payload (now the open project); nothing when the
// failure dialog was shown or the conflict question declined; or a message
// with the import note appended.
Result<std::optional<ProjectPayload>> import_project_blocking(const NativeState& state, Dialogs& dialogs,
                                                              const std::filesystem::path& folder);

// `message` immediately followed by `note` (empty, or a blank line and the
// presentation-folders note).
std::string append_import_note(std::string_view message, std::string_view note);

}  // namespace pelorin
