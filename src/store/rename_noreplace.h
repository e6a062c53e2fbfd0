#pragma once
// Moving a finished staging folder into place.
#include <filesystem>

#include "common/result.h"

namespace pelorin {

// Renames `source` to `target` in one step without replacing anything at
// `target`, even what appeared there after the caller's own check (the
// failure then is the OS text of EEXIST). Afterwards the folder of `target`
// is flushed so that the move survives a power cut; should only that flush
// fail, the move has happened and the flush's OS text is answered.
Status rename_noreplace(const std::filesystem::path& source, const std::filesystem::path& target);

}  // namespace pelorin
