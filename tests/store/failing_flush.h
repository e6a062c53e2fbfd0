#pragma once
// While it lives, every folder flush that follows a final move fails, as it
// would on a disk that reports an I/O error after the rename went through.
#include <atomic>

#include "store/atomic_write.h"

namespace pelorin::testing {

class FailingFlushAfterMove {
 public:
  FailingFlushAfterMove() : former_(replace_directory_sync_after_move(fail)) { calls_ = 0; }
  ~FailingFlushAfterMove() { replace_directory_sync_after_move(former_); }
  FailingFlushAfterMove(const FailingFlushAfterMove&) = delete;
  FailingFlushAfterMove& operator=(const FailingFlushAfterMove&) = delete;

  // How many flushes failed, so a test knows the seam was reached.
  int calls() const { return calls_; }

 private:
  static Status fail(const std::filesystem::path&) {
    ++calls_;
    return failure("Input/output error (os error 5)");
  }

  static inline std::atomic<int> calls_ = 0;
  DirectorySync former_;
};

}  // namespace pelorin::testing
