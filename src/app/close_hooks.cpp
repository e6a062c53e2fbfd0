#include "app/close_hooks.h"

#include "shell/shell.h"

namespace pelorin {

void CloseHooks::on_window_event(Shell& shell) {
  if (!shell.page_listens(kCloseRequestedEvent)) {
    shell.destroy_main_window();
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
  if (close_asked_) shell.destroy_main_window();
}

}  // namespace pelorin
