#pragma once
// Threads for work that waits: file work, command bodies, dialogs. Large
// enough that tasks waiting for a dialog never starve the others.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace pelorin {

class BlockingPool {
 public:
  using Task = std::function<void()>;
  // Receives the failure text of a task that threw, on the task's thread.
  using PanicHandler = std::function<void(std::string failure)>;

  explicit BlockingPool(unsigned max_threads = 64);
  ~BlockingPool();
  BlockingPool(const BlockingPool&) = delete;
  BlockingPool& operator=(const BlockingPool&) = delete;

  // Runs `work` on a pool thread. An exception escaping `work` is caught here
  // and handed to `on_panic` as "task <n> panicked with message \"<what>\"".
  void spawn_blocking(Task work, PanicHandler on_panic);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// The failure text of task number `task` that ended with `message`.
std::string panic_text(std::uint64_t task, std::string_view message);

}  // namespace pelorin
