#pragma once
// What an export works from: the session's revision, copied under the
// library mutex, which is released again before any dialog or file work.
#include <cstdint>
#include <string_view>

#include "common/poisonable.h"
#include "common/result.h"
#include "store/project_library.h"

namespace pelorin {

// The snapshot of `session_id` at `revision`; "Export revision is no longer
// current." otherwise, or the poison text when the mutex is poisoned.
Result<ExportSnapshot> take_export_snapshot(Poisonable<ProjectLibrary>& library, std::string_view session_id,
                                            std::uint64_t revision);

}  // namespace pelorin
