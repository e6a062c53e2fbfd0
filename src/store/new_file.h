#pragma once
// Files that must not exist yet: created new and never through a link, so
// nothing planted where they go can redirect the write.
#include <filesystem>
#include <string_view>

#include "common/result.h"
#include "common/unique_fd.h"

namespace pelorin {

// Opens `path` for writing; fails when anything, a link included, is there.
Result<UniqueFd> create_new_file(const std::filesystem::path& path);

// Creates `path` holding `bytes`, flushed to stable storage.
Status write_new_file(const std::filesystem::path& path, std::string_view bytes);

}  // namespace pelorin
