/*
 * Writes whole lines to standard output, one caller at a time, each flushed before the next can
 * begin.
 */
#include "runner_output.h"

#include <cstdio>

namespace pelorin::runner {

void RunnerOutput::line(const std::string& text) {
  std::lock_guard lock(mutex_);
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

}  // namespace pelorin::runner
