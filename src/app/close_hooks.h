#pragma once
// The page decides when the application closes: a close or exit request is
// refused while the main window exists and passed to the page as the event
// "native-close-requested". A page that cannot hear it (not yet listening,
// or its web process gone) cannot refuse, so then the window closes at once.
namespace pelorin {

class Shell;

inline constexpr const char* kCloseRequestedEvent = "native-close-requested";

// The window's close box or the window manager's close request.
void on_window_event(Shell& shell);
// SIGTERM, SIGINT, SIGHUP.
void on_run_event(Shell& shell);

}  // namespace pelorin
