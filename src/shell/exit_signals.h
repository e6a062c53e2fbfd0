#pragma once
// SIGTERM, SIGINT and SIGHUP ask the program to close (Shell::run). A
// terminal's Ctrl+C, like `kill -- -PGID`, sends them to the whole process
// group, and the web view's processes are in it: at their default action
// they would end at once and take the page, with the last edit it accepted,
// before it could answer the close.
#include <array>
#include <csignal>

#include "common/result.h"

namespace pelorin {

inline constexpr std::array<int, 3> kExitSignals = {SIGTERM, SIGINT, SIGHUP};

// Blocks the three signals in the calling thread, which must be the main
// thread before any other thread starts: every thread created after it and
// every process that WebKit starts inherit the block (WebKit's processes
// neither catch nor unblock these signals), so a signal to the group waits
// unhandled in the web processes, which end as always when the program's
// end closes their connection, also after a SIGKILL. A blocked mask and not
// an ignored disposition: a disposition belongs to the whole process, which
// must catch its own signals.
//
// The program takes its own signals on one thread started here, the only
// one of its threads that unblocks them, so that GLib's handler
// (g_unix_signal_add) always has a thread to run on and wakes the main loop
// as before; without it the signals would wait forever in every thread.
Status keep_exit_signals_from_web_processes();

}  // namespace pelorin
