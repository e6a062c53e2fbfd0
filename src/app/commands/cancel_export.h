#pragma once
// Asking a running export to stop: sets its cancel flag when the slot holds
// the job of that id; the export notices the flag at its next check.
#include <string>

#include "app/native_state.h"
#include "common/result.h"

namespace pelorin {

// Done also when no export runs or another one does; fails only with the
// poison text. No I/O: answered on the main thread.
Status cancel_export(const NativeState& state, const std::string& job);

}  // namespace pelorin
