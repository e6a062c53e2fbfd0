#pragma once
// One entry of the command table: a name and how a call of it is decoded
// into its work.
#include <functional>
#include <string>

#include "app/commands/command_args.h"
#include "app/commands/command_context.h"
#include "common/result.h"

namespace pelorin {

// The decoded call: answers compact JSON text or one message. Runs on a
// blocking-pool thread, except for a command that answers inline.
using CommandWork = std::function<Result<std::string>(const CommandContext&)>;

struct Command {
  std::string name;
  // The call's work, or the invalid-args text of its first bad argument.
  std::function<Result<CommandWork>(CommandArgs&)> decode;
  // Decoded and answered on the main thread: only for work that neither
  // waits nor touches files.
  bool answers_inline = false;
};

}  // namespace pelorin
