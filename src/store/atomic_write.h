#pragma once
// The one way state files are written: a temporary file beside the target,
// written, flushed, moved over the target in one step, and the folder
// flushed, so that a reader sees the old content or the new, never a part,
// and a write that answered success survives a power cut.
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string_view>

#include "common/result.h"

namespace pelorin {

// On failure the temporary file is removed and the target keeps its former
// content. A target without a parent folder: "Missing parent directory.";
// the final move failing: "failed to persist temporary file: " + OS text.
Status write_file_atomic(const std::filesystem::path& target, std::string_view bytes);

// The value written as compact JSON (see compact_json).
Status write_json_atomic(const std::filesystem::path& target, const nlohmann::json& value);

// Flushes a folder's entries (a rename into it, a new file) to stable storage.
Status sync_directory(const std::filesystem::path& folder);

}  // namespace pelorin
