#pragma once
// Bringing an editable graph folder (graph.json beside its assets/ files)
// into the project library as a new project. The caller holds the library
// mutex for each call; the conflict question to the user falls between the
// two calls, so the import reads and tests everything again. The graph
// folder is the one the search opened: graph.json and every attachment are
// opened beneath it, links refused, and never looked up by path.
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "common/result.h"
#include "store/import_folder.h"
#include "store/payload.h"
#include "store/project_library.h"

namespace pelorin {

// The validated graph document of the folder that directly holds graph.json
// (a regular file inside the folder, read with the 16 MiB limit).
Result<nlohmann::json> read_import_graph(const ImportFolder& graph_folder);

// The title of the folder's graph when a project folder for its id exists
// already (a deleted project's included), else nothing.
Result<std::optional<std::string>> check_import_conflict(const ProjectLibrary& library,
                                                         const ImportFolder& graph_folder);

// Builds the project in a ".import-" staging folder, moves it into place
// without replacing anything and opens it (revision 1, a new session). A
// separate copy gets the id "graph-<uuid>" and " (imported copy)" after its
// title. Any failure before the move leaves nothing in projects/; the source
// folder is only read.
Result<ProjectPayload> import_project_into_library(ProjectLibrary& library, const ImportFolder& graph_folder,
                                                   bool separate_copy);

// "Cannot read attachment \"{path}\" in \"{folder}\": {message}"
std::string read_attachment_error(std::string_view attachment_path, const std::filesystem::path& graph_folder,
                                  std::string_view message);

// "Cannot copy attachment \"{path}\" from \"{folder}\" into the app library: {message}"
std::string copy_attachment_error(std::string_view attachment_path, const std::filesystem::path& graph_folder,
                                  std::string_view message);

}  // namespace pelorin
