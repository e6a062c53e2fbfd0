/*
 * Maps each command name to a decode function that reads its arguments in a fixed order and
 * captures them in the work it answers. The work later calls the store, dialog and export bodies
 * and shapes their results with the answer helpers. Decoding stops at the first bad key, so later
 * keys are not checked.
 */
#include "app/commands/command_table.h"

#include "app/commands/command_answers.h"
#include "app/commands/export_commands.h"
#include "app/commands/import_project_body.h"
#include "app/commands/library_bodies.h"
#include "app/commands/open_project_body.h"
#include "app/commands/pickers.h"
#include "app/commands/transcript_body.h"
#include "export/export_slot.h"
#include "store/json_text.h"

namespace pelorin {

namespace {

// No getter is called, so any argument text, even text that does not parse, is accepted.
Result<CommandWork> decode_list_projects(CommandArgs&) {
  return CommandWork([](const CommandContext& context) { return json_answer(list_projects_blocking(context.state)); });
}

Result<CommandWork> decode_open_project(CommandArgs& args) {
  auto id = args.string("id");
  if (!id) return Error{id.error()};
  // The decoded id moves into the work, so the task owns it after args is gone.
  return CommandWork([id = std::move(*id)](const CommandContext& context) {
    return payload_answer(open_project_blocking(context.state, context.dialogs, id));
  });
}

// The library mutex is free between finding the id and opening it.
Result<std::string> restore_project(const CommandContext& context) {
  // Two steps: find the remembered id, then open it; an absent id answers null without opening
  // anything.
  Result<std::optional<std::string>> id = restore_project_blocking(context.state);
  if (!id) return Error{id.error()};
  if (!*id) return payload_answer(std::optional<ProjectPayload>());
  return payload_answer(open_project_blocking(context.state, context.dialogs, **id));
}

// Takes no arguments; the function itself is the work.
Result<CommandWork> decode_restore_project(CommandArgs&) { return CommandWork(restore_project); }

Result<std::string> import_project(const CommandContext& context) {
  // A dismissed folder dialog answers null, not an error.
  std::optional<std::filesystem::path> folder = import_folder_dialog(context.dialogs);
  if (!folder) return payload_answer(std::optional<ProjectPayload>());
  return payload_answer(import_project_blocking(context.state, context.dialogs, *folder));
}

Result<CommandWork> decode_import_project(CommandArgs&) { return CommandWork(import_project); }

Result<CommandWork> decode_delete_project(CommandArgs& args) {
  auto id = args.string("id");
  if (!id) return Error{id.error()};
  return CommandWork([id = std::move(*id)](const CommandContext& context) {
    return null_answer(delete_project_blocking(context.state, id));
  });
}

// Keys are read in the order graph, session, revision, references, and the first bad one is
// answered; session and revision may be absent or null.
Result<CommandWork> decode_save_project(CommandArgs& args) {
  auto graph = args.take_any("graph");
  if (!graph) return Error{graph.error()};
  auto session = args.optional_string("session");
  if (!session) return Error{session.error()};
  auto revision = args.optional_u64("revision");
  if (!revision) return Error{revision.error()};
  auto references = args.object_of_strings("references");
  if (!references) return Error{references.error()};
  // mutable lets the captured graph move into the save body instead of being copied again.
  return CommandWork([graph = std::move(*graph), session = std::move(*session), revision = *revision,
                      references = std::move(*references)](const CommandContext& context) mutable {
    return payload_answer(save_project_blocking(context.state, std::move(graph), references, session, revision));
  });
}

Result<CommandWork> decode_pick_attachments(CommandArgs& args) {
  auto session = args.string("session");
  if (!session) return Error{session.error()};
  return CommandWork([session = std::move(*session)](const CommandContext& context) {
    // No chosen paths answers an empty list without calling the store.
    std::vector<std::filesystem::path> paths = pick_attachments_dialog(context.dialogs);
    if (paths.empty()) return asset_records_answer(std::vector<AssetRecord>());
    return asset_records_answer(pick_attachments_blocking(context.state, session, paths));
  });
}

Result<CommandWork> decode_read_transcript(CommandArgs& args) {
  auto session = args.string("session");
  if (!session) return Error{session.error()};
  auto token = args.string("token");
  if (!token) return Error{token.error()};
  return CommandWork([session = std::move(*session), token = std::move(*token)](const CommandContext& context) {
    // The page receives the transcript's text as one JSON string.
    Result<std::string> text = read_transcript_blocking(context.state, session, token);
    // An error passes through as is; only success is wrapped, so the text hi is answered as "hi"
    // with quotes.
    if (!text) return text;
    return Result<std::string>(compact_json(*text));
  });
}

Result<CommandWork> decode_export_editable(CommandArgs& args) {
  auto decoded = decode_export_editable_args(args);
  if (!decoded) return Error{decoded.error()};
  // The export task itself claims the job slot; decoding here only checks the arguments.
  return CommandWork([args = std::move(*decoded)](const CommandContext& context) {
    return export_editable_task(context, args);
  });
}

Result<CommandWork> decode_export_presentation(CommandArgs& args) {
  auto decoded = decode_export_presentation_args(args);
  if (!decoded) return Error{decoded.error()};
  return CommandWork([args = std::move(*decoded)](const CommandContext& context) {
    return export_presentation_task(context, args);
  });
}

// Its entry answers inline, so this work runs within the main thread's invoke call rather than on
// the pool.
Result<CommandWork> decode_cancel_export(CommandArgs& args) {
  auto job = args.string("job");
  if (!job) return Error{job.error()};
  return CommandWork([job = std::move(*job)](const CommandContext& context) {
    return null_answer(cancel_export_job(*context.state.export_job, job));
  });
}

}  // namespace

// The dispatcher scans this list in order and takes the first equal name; only cancel_export
// answers inline, every other entry runs on the blocking pool.
std::vector<Command> command_table() {
  return {
      {"list_projects", decode_list_projects},
      {"open_project", decode_open_project},
      {"restore_project", decode_restore_project},
      {"import_project", decode_import_project},
      {"delete_project", decode_delete_project},
      {"save_project", decode_save_project},
      {"pick_attachments", decode_pick_attachments},
      {"read_transcript", decode_read_transcript},
      {"export_editable", decode_export_editable},
      {"export_presentation", decode_export_presentation},
      {"cancel_export", decode_cancel_export, /*answers_inline=*/true},
  };
}

}  // namespace pelorin
