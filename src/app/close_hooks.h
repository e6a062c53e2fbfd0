#pragma once
// The page decides when the application closes: a close or exit request is
// refused while the main window exists and passed to the page as the event
// "native-close-requested". A page that cannot hear it (not yet listening,
// or its web process gone) cannot refuse, so then the window closes without
// it; and so it does when the page's web process ends after a close was
// asked of it, as the page can then never answer. Without the page, only
// native work that runs keeps the window: a copy or an export is never cut
// short, and the window closes once none runs.
#include <functional>

namespace pelorin {

class Shell;

inline constexpr const char* kCloseRequestedEvent = "native-close-requested";

class CloseHooks {
 public:
  // `work_running` answers, on the main thread, whether a copy (any
  // download of the web view) or an export runs.
  explicit CloseHooks(std::function<bool()> work_running);

  // The window's close box or the window manager's close request.
  void on_window_event(Shell& shell);
  // SIGTERM, SIGINT, SIGHUP.
  void on_run_event(Shell& shell);
  // The page's web process ended.
  void on_page_gone(Shell& shell);

 private:
  void close_once_work_ends(Shell& shell);

  std::function<bool()> work_running_;
  // A close the page refused counts too: the page that refused it is gone,
  // and nothing else keeps the window.
  bool close_asked_ = false;
  bool closing_ = false;
};

}  // namespace pelorin
