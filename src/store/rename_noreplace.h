#pragma once
// Moving a finished staging folder into place.
#include <filesystem>

#include "common/result.h"

namespace pelorin {

// Renames `source` to `target` in one step without replacing anything at
// `target`, even what appeared there after the caller's own check (the
// failure then is the OS text of EEXIST). Afterwards the folder of `target`
// is flushed so that the move survives a power cut (see
// sync_directory_after_move).
Status rename_noreplace(const std::filesystem::path& source, const std::filesystem::path& target);

}  // namespace pelorin
