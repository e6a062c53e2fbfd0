/*
 * Finds a command by exact name, then decodes and runs it either at once or as one blocking-pool
 * task. command_handler wraps one shared dispatcher into the shell's handler and refuses unknown
 * names itself.
 */
#include "app/commands/dispatcher.h"

#include <memory>

#include "shell/ipc_gate.h"

namespace pelorin {

namespace {

// Parsing, decoding and the work all happen here, so for pooled commands even argument errors are
// answered from the task.
Result<std::string> decode_and_run(const Command& command, const CommandContext& context, std::string name,
                                   const std::string& args_json) {
  CommandArgs args(std::move(name), args_json);
  Result<CommandWork> work = command.decode(args);
  if (!work) return Error{work.error()};
  return (*work)(context);
}

}  // namespace

Dispatcher::Dispatcher(std::vector<Command> commands) : commands_(std::move(commands)) {}

// Linear scan in table order; the first entry with the name wins.
const Command* Dispatcher::find(const std::string& name) const {
  for (const Command& command : commands_) {
    if (command.name == name) return &command;
  }
  return nullptr;
}

// The context and reply are copied into the task, so the main-thread call returns as soon as the
// task is spawned.
bool Dispatcher::invoke(const CommandContext& context, std::string name, std::string args_json, Reply reply) const {
  const Command* command = find(name);
  if (!command) return false;
  if (command->answers_inline) {
    reply(decode_and_run(*command, context, std::move(name), args_json));
    return true;
  }
  // The task keeps its own copy of the entry, so it may outlive the table.
  context.pool.spawn_blocking(
      [command = *command, context, name = std::move(name), args_json = std::move(args_json), reply]() mutable {
        reply(decode_and_run(command, context, std::move(name), args_json));
      },
      [reply](std::string failure_text) { reply(failure(std::move(failure_text))); });
  return true;
}

CommandHandler command_handler(Dispatcher dispatcher, std::function<CommandContext()> context) {
  // Shared, so every copy of the handler uses the same table.
  auto shared = std::make_shared<const Dispatcher>(std::move(dispatcher));
  return [shared, context = std::move(context)](std::string name, std::string args_json, Reply reply) {
    if (!shared->invoke(context(), std::move(name), std::move(args_json), reply)) {
      reply(failure(kCommandRefusedText));
    }
  };
}

}  // namespace pelorin
