#pragma once
// The commands that the page may call, in the table of command_table.cpp.
//
// Adding a command is one entry there: its exact name and a decode function
// that reads the arguments in their order with CommandArgs (answering the
// first failure as it is) and answers the CommandWork to run on the blocking
// pool, e.g.
//
//   {"export_editable", [](CommandArgs& args) -> Result<CommandWork> {
//      auto decoded = decode_export_editable_args(args);
//      if (!decoded) return Error{decoded.error()};
//      return CommandWork([a = std::move(*decoded)](const CommandContext& context) { ... });
//    }},
//
// The work answers compact JSON text (json_answer, payload_answer) or one
// message passed to the page unchanged. Set `answers_inline` only for work
// that neither waits nor touches files.
#include <vector>

#include "app/commands/command.h"

namespace pelorin {

std::vector<Command> command_table();

}  // namespace pelorin
