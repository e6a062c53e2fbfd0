#pragma once
// The command tasks of the two exports: claim the export slot, run the body,
// free the slot whatever the outcome, answer.
#include "app/commands/command.h"
#include "app/commands/export_args.h"

namespace pelorin {

// The backup folder's path as a JSON string, or null when the picker was
// dismissed.
Result<std::string> export_editable_task(const CommandContext& context, const ExportEditableArgs& args);
// true when the ZIP was written, false when the save dialog was dismissed.
Result<std::string> export_presentation_task(const CommandContext& context, const ExportPresentationArgs& args);

}  // namespace pelorin
