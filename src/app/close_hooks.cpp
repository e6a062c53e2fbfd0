#include "app/close_hooks.h"

#include <chrono>
#include <utility>

#include "shell/main_thread.h"
#include "shell/shell.h"

namespace pelorin {
namespace {

// How often a close that waits for native work looks whether it has ended.
constexpr std::chrono::milliseconds kWorkCheckInterval{100};

}  // namespace

CloseHooks::CloseHooks(std::function<bool()> work_running) : work_running_(std::move(work_running)) {}

void CloseHooks::on_window_event(Shell& shell) {
  if (!shell.page_listens(kCloseRequestedEvent)) {
    close_once_work_ends(shell);
    return;
  }
  close_asked_ = true;
  shell.emit(kCloseRequestedEvent, "null");
}

void CloseHooks::on_run_event(Shell& shell) {
  if (!shell.main_window()) {
    shell.quit();
    return;
  }
  on_window_event(shell);
}

void CloseHooks::on_page_gone(Shell& shell) {
  if (close_asked_) close_once_work_ends(shell);
}

// The work ends on its own: a copy once moved into place or failed, an
// export once its body has returned.
void CloseHooks::close_once_work_ends(Shell& shell) {
  if (closing_) return;
  closing_ = true;
  if (!work_running_()) return shell.destroy_main_window();
  repeat_on_main_thread(kWorkCheckInterval, [this, &shell] {
    if (work_running_()) return true;
    shell.destroy_main_window();
    return false;
  });
}

}  // namespace pelorin
