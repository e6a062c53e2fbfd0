/*
 * Answers every command, whatever its name and argument, with the same failure.
 */
#include "app/unavailable_commands.h"

namespace pelorin {

CommandHandler unavailable_commands() {
  return [](std::string, std::string, Reply reply) { reply(failure("Command is not available yet.")); };
}

}  // namespace pelorin
