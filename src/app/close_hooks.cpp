#include "app/close_hooks.h"

#include "shell/shell.h"

namespace pelorin {

void on_window_event(Shell& shell) {
  if (!shell.page_listens(kCloseRequestedEvent)) {
    shell.destroy_main_window();
    return;
  }
  shell.emit(kCloseRequestedEvent, "null");
}

void on_run_event(Shell& shell) {
  if (!shell.main_window()) {
    shell.quit();
    return;
  }
  on_window_event(shell);
}

}  // namespace pelorin
