#pragma once
// The application state that every command and media request works with.
// Its two mutexes are independent and no code holds both at once; work on
// the blocking pool gets a copy of the two handles.
#include <atomic>
#include <memory>
#include <optional>
#include <string>

#include "common/poisonable.h"
#include "store/project_library.h"

namespace pelorin {

struct ExportJob {
  std::string id;  // chosen by the page
  std::shared_ptr<std::atomic<bool>> cancel;
};

struct NativeState {
  std::shared_ptr<Poisonable<ProjectLibrary>> library;
  std::shared_ptr<Poisonable<std::optional<ExportJob>>> export_job;
  // The library's session directory, reached without its mutex.
  std::shared_ptr<const SessionDirectory> sessions;
};

}  // namespace pelorin
