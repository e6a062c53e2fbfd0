/*
 * Builds shared poisonable holders for an opened library and an empty export slot; the session
 * directory is copied out before the library is moved.
 */
#include "app/commands/managed_state.h"

namespace pelorin {

NativeState managed_state(ProjectLibrary library) {
  std::shared_ptr<const SessionDirectory> sessions = library.directory;
  return NativeState{std::make_shared<Poisonable<ProjectLibrary>>(std::move(library)),
                     std::make_shared<Poisonable<std::optional<ExportJob>>>(std::nullopt), std::move(sessions)};
}

}  // namespace pelorin
