#pragma once
// The one way a body works on the library: take the mutex, answer the
// poison text when a former holder failed, run one operation, release.
#include <utility>

#include "app/native_state.h"

namespace pelorin {

// `operation(ProjectLibrary&)` answers a Result; its failure passes unchanged.
template <typename Operation>
auto with_library(const NativeState& state, Operation&& operation)
    -> decltype(operation(std::declval<ProjectLibrary&>())) {
  auto guard = state.library->lock();
  if (!guard) return Error{guard.error()};
  return std::forward<Operation>(operation)(**guard);
}

}  // namespace pelorin
