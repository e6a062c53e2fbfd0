#pragma once
// The cancel points of the export writers: a running export stops at the
// next point after `cancel_export` has set its flag.
#include <atomic>

#include "common/result.h"

namespace pelorin {

// The one text by which the page tells a cancellation from a failure.
inline constexpr const char* kExportCancelledText = "Export cancelled.";

// Success while the flag is false; "Export cancelled." once it is set.
Status check_export_cancelled(const std::atomic<bool>& cancel);

// The backup's cancel point; the same test under the backup's name.
inline Status check_backup_cancelled(const std::atomic<bool>& cancel) { return check_export_cancelled(cancel); }

}  // namespace pelorin
