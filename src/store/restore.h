#pragma once
// Which project to reopen at start-up, and keeping the built-in
// demonstration case in the library.
#include <optional>
#include <string>
#include <string_view>

#include "common/result.h"
#include "store/project_library.h"

namespace pelorin {

// The library's copy of the built-in demonstration case.
inline constexpr std::string_view kBuiltinProjectId = "graph-builtin-lakeshore";

// "Could not add the Lakeshore example to saved graphs: " + message.
std::string example_add_error(std::string_view message);

// Re-creates (without opening) the demonstration case whenever its project
// folder is missing. Answers the project named by settings.json unless it
// is deleted; without settings.json, the demonstration case unless it is
// deleted; otherwise none. A settings.json without a string activeGraphId
// answers "Invalid active-project settings.".
Result<std::optional<std::string>> restore_last_project(ProjectLibrary& library);

}  // namespace pelorin
