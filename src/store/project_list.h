#pragma once
// The saved-graphs list: one entry per project folder, newest first.
#include <nlohmann/json.hpp>

#include "common/result.h"
#include "store/project_library.h"

namespace pelorin {

// A JSON array of ProjectListEntry objects (keys written in byte order):
// {"id", "recovery", "title", "updatedAt"} for a project with a readable
// revision (recovery true when only previous.json reads), or {"error",
// "id": null, "title", "updatedAt": ""} for one without. Dot-names, files,
// links and deleted projects are passed over. Sorted stably with
// compare_updated_at_desc. A folder that cannot be listed, or an entry that
// cannot be examined, fails the whole call with the OS text.
Result<nlohmann::json> list_project_entries(const ProjectLibrary& library);

// Whether entry `a` lists before `b`: its updatedAt text ("" when absent) is
// larger, comparing UTF-8 bytes as unsigned numbers.
bool compare_updated_at_desc(const nlohmann::json& a, const nlohmann::json& b);

}  // namespace pelorin
