#include "app/commands/managed_state.h"

namespace pelorin {

NativeState managed_state(ProjectLibrary library) {
  return NativeState{std::make_shared<Poisonable<ProjectLibrary>>(std::move(library)),
                     std::make_shared<Poisonable<std::optional<ExportJob>>>(std::nullopt)};
}

}  // namespace pelorin
