#pragma once
// Continuing a project from previous.json when current.json cannot be used.
// The caller reads the previous revision, asks the user without holding the
// library mutex, then recovers; the recovery checks that what the user
// agreed to is still what is stored.
#include <string_view>

#include "common/result.h"
#include "store/project_library.h"

namespace pelorin {

inline constexpr std::string_view kRecoveryMessage =
    "Recovered the previous saved version. Changes after that version may be missing. "
    "Pre-recovery files were retained in the project library.";

// previous.json's checked record, only while current.json does not read:
// "The current project is readable. Reopen it without recovery." or
// "No usable previous revision. Import an editable backup. " + its failure.
Result<Record> load_previous_revision(const ProjectLibrary& library, std::string_view graph_id);

// When previous.json still holds exactly `expected` (graphs compared with
// json_strictly_equal), copies previous.json and current.json (when it
// exists) into a new "recovery-<uuid>" folder of the project, writes the
// record as current.json with the next revision and opens the project,
// answering its payload with kRecoveryMessage. A failure before current.json
// is written leaves no recovery folder behind.
Result<ProjectPayload> recover_previous_revision(ProjectLibrary& library, std::string_view graph_id,
                                                 const Record& expected);

}  // namespace pelorin
