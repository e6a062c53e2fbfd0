#pragma once
// Marking a project deleted. Nothing is removed: the folder and its files
// stay, the id can never be created again, and the project is neither
// listed nor readable while its deleted.json exists.
#include <string_view>

#include "common/result.h"
#include "store/project_library.h"

namespace pelorin {

// Only a project with a readable current or previous revision can be
// deleted; otherwise the previous revision's read failure is answered (so a
// second deletion answers "This saved graph has been deleted."). Deleting
// the open project closes its session and ends its tokens.
Status mark_project_deleted(ProjectLibrary& library, std::string_view graph_id);

}  // namespace pelorin
