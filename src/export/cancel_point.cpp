#include "export/cancel_point.h"

namespace pelorin {

Status check_export_cancelled(const std::atomic<bool>& cancel) {
  // Nothing else is ordered by the flag, so a relaxed load suffices.
  if (cancel.load(std::memory_order_relaxed)) return failure(kExportCancelledText);
  return success();
}

}  // namespace pelorin
