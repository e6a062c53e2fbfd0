#pragma once
// Questions about the file system whose failures are answers too: "does it
// exist?" may fail (a folder without permission), and that is not "no".
#include <sys/stat.h>

#include <filesystem>

#include "common/result.h"

namespace pelorin {

// Whether anything exists at `path`, links followed. Only a missing entry
// answers false; any other failure answers the OS text.
Result<bool> path_exists(const std::filesystem::path& path);

// The attributes of `path` itself, a link not followed; failure: the OS text.
Result<struct stat> own_attributes(const std::filesystem::path& path);

}  // namespace pelorin
