#pragma once
// The native end of the page's commands: matches the name exactly, and runs
// each call as one task on the blocking pool (decoding, then its work), or
// inline for a command that says so. Every call it accepts is answered
// exactly once; a task that throws is answered with the pool's failure text.
#include <functional>
#include <string>
#include <vector>

#include "app/commands/command.h"
#include "shell/command_handler.h"

namespace pelorin {

class Dispatcher {
 public:
  explicit Dispatcher(std::vector<Command> commands);

  // Main thread. False, without answering, when no command has this name.
  bool invoke(const CommandContext& context, std::string name, std::string args_json, Reply reply) const;

 private:
  const Command* find(const std::string& name) const;

  std::vector<Command> commands_;
};

// The shell's handler over `dispatcher`, with the context of the moment of
// each call; a name it does not know is refused with the shell's text.
CommandHandler command_handler(Dispatcher dispatcher, std::function<CommandContext()> context);

}  // namespace pelorin
