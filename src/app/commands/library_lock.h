#pragma once
// The one way a body works on the library: take the mutex, answer the
// poison text when a former holder failed, run one operation, release.
#include <utility>

#include "common/native_state.h"

namespace pelorin {

// `operation(ProjectLibrary&)` answers a Result; its failure passes unchanged.
template <typename Operation>
auto with_library(const NativeState& state, Operation&& operation) {
  return with_lock(*state.library, std::forward<Operation>(operation));
}

}  // namespace pelorin
