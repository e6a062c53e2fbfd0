#pragma once
// The command handler until the dispatcher is wired in: every application
// command is answered with an honest error.
#include "shell/command_handler.h"

namespace pelorin {

CommandHandler unavailable_commands();

}  // namespace pelorin
