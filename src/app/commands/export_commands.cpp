#include "app/commands/export_commands.h"

#include <functional>

#include "backup/export_editable.h"
#include "dist_desktop_files.h"
#include "embed/embedded_file.h"
#include "export/export_presentation.h"
#include "export/export_slot.h"
#include "store/json_text.h"

namespace pelorin {
namespace {

using ExportBody = std::function<Result<std::string>(const std::atomic<bool>& cancel)>;

// The slot is held from before the body's dialog opens until the body has
// returned, so a second export is refused the whole time. A body that throws
// frees the slot too; the dispatcher then answers its failure text.
Result<std::string> run_export_job(const CommandContext& context, const std::string& job, const ExportBody& body) {
  ExportSlot& slot = *context.state.export_job;
  Result<std::shared_ptr<std::atomic<bool>>> cancel = claim_export_slot(slot, job);
  if (!cancel) return Error{cancel.error()};
  Result<std::string> answer = [&] {
    try {
      return body(**cancel);
    } catch (...) {
      (void)release_export_slot(slot);  // the task's failure is what gets answered
      throw;
    }
  }();
  if (Status released = release_export_slot(slot); !released) return Error{released.error()};
  return answer;
}

// The viewer page the build embeds with the front end; a build without it
// must not write a presentation without its page.
Result<std::string_view> viewer_template() {
  const EmbeddedFile* file = find_embedded(dist_desktop_files(), "viewer-template.html");
  if (file == nullptr) return Error{"The presentation viewer is missing from this build."};
  return file->text();
}

}  // namespace

Result<std::string> export_editable_task(const CommandContext& context, const ExportEditableArgs& args) {
  return run_export_job(context, args.job, [&](const std::atomic<bool>& cancel) -> Result<std::string> {
    Result<std::optional<std::string>> path = export_editable_blocking(
        context.state.library, context.dialogs, context.events, args.session, args.revision, args.job, cancel);
    if (!path) return Error{path.error()};
    return *path ? compact_json(**path) : std::string("null");
  });
}

Result<std::string> export_presentation_task(const CommandContext& context, const ExportPresentationArgs& args) {
  return run_export_job(context, args.job, [&](const std::atomic<bool>& cancel) -> Result<std::string> {
    Result<std::string_view> page_template = viewer_template();
    if (!page_template) return Error{page_template.error()};
    Result<bool> written = export_presentation_blocking(context.state.library, context.dialogs, context.events,
                                                        args.session, args.revision, args.name, cancel,
                                                        *page_template);
    if (!written) return Error{written.error()};
    return std::string(*written ? "true" : "false");
  });
}

}  // namespace pelorin
