#pragma once
// The application state around an opened library, with an empty export slot.
#include "common/native_state.h"

namespace pelorin {

NativeState managed_state(ProjectLibrary library);

}  // namespace pelorin
