#pragma once
// What every command works with: a copy of the application state (its two
// shared handles) and the shell's pool, dialogs and events.
#include "common/native_state.h"
#include "shell/blocking_pool.h"
#include "shell/dialogs.h"
#include "shell/event_sink.h"

namespace pelorin {

struct CommandContext {
  NativeState state;
  BlockingPool& pool;
  Dialogs& dialogs;
  EventSink& events;
};

}  // namespace pelorin
