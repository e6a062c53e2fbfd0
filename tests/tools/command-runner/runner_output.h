#pragma once
// The runner's standard output: whole lines, one writer at a time, flushed
// at once so that a reading test sees them in order.
#include <mutex>
#include <string>

namespace pelorin::runner {

class RunnerOutput {
 public:
  void line(const std::string& text);

 private:
  std::mutex mutex_;
};

}  // namespace pelorin::runner
