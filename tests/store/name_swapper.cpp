/*
 * Implements the race helpers. A NameSwapper thread exchanges two names atomically until it is
 * destroyed, accepted_attempts repeats an attempt while it runs, and objects_holding then counts
 * the stored objects with given bytes.
 */
#include "name_swapper.h"

#include <fcntl.h>
#include <stdio.h>

#include "temp_folder.h"

namespace pelorin::testing {

namespace fs = std::filesystem;

NameSwapper::NameSwapper(fs::path first, fs::path second)
    : thread_([this, first = std::move(first), second = std::move(second)] {
        while (!stop_.load()) {
          // RENAME_EXCHANGE swaps both names in one step, so neither name is ever missing; failed
          // exchanges just aren't counted.
          if (::renameat2(AT_FDCWD, first.c_str(), AT_FDCWD, second.c_str(), RENAME_EXCHANGE) == 0) ++exchanges_;
        }
      }) {}

NameSwapper::~NameSwapper() {
  // The flag must be set before join, or the loop never ends and join waits forever.
  stop_.store(true);
  thread_.join();
}

std::size_t accepted_attempts(std::size_t wanted, std::size_t most, const std::function<bool()>& attempt) {
  std::size_t accepted = 0;
  // Ends at whichever limit comes first: with wanted 100 and most 20000, it stops after 100
  // accepted or 20000 tries.
  for (std::size_t made = 0; accepted < wanted && made < most; ++made) accepted += attempt() ? 1 : 0;
  return accepted;
}

std::size_t objects_holding(const fs::path& folder, const std::string& bytes) {
  std::size_t count = 0;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
    // Only files whose direct parent is named objects count, so records such as current.json are
    // never matched.
    if (entry.is_regular_file() && entry.path().parent_path().filename() == "objects" &&
        read_text(entry.path()) == bytes) {
      ++count;
    }
  }
  return count;
}

}  // namespace pelorin::testing
