#pragma once
// The two pickers of the library commands. Blocking-pool threads only.
#include <filesystem>
#include <optional>
#include <vector>

#include "shell/dialogs.h"

namespace pelorin {

// The chosen files in the picker's order; empty when dismissed.
std::vector<std::filesystem::path> pick_attachments_dialog(Dialogs& dialogs);

// The chosen folder, or nothing when dismissed.
std::optional<std::filesystem::path> import_folder_dialog(Dialogs& dialogs);

}  // namespace pelorin
