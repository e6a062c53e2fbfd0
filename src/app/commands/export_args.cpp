/*
 * Decodes the two export commands' arguments in a fixed order, stopping at the first failing key.
 * Revision uses u64, so it must be present and a non-negative integer; null fails.
 */
#include "app/commands/export_args.h"

namespace pelorin {

Result<ExportEditableArgs> decode_export_editable_args(const CommandArgs& args) {
  auto session = args.string("session");
  if (!session) return Error{session.error()};
  // Unlike save_project's optional revision, an export must name one.
  auto revision = args.u64("revision");
  if (!revision) return Error{revision.error()};
  auto job = args.string("job");
  if (!job) return Error{job.error()};
  return ExportEditableArgs{std::move(*session), *revision, std::move(*job)};
}

Result<ExportPresentationArgs> decode_export_presentation_args(const CommandArgs& args) {
  auto session = args.string("session");
  if (!session) return Error{session.error()};
  auto revision = args.u64("revision");
  if (!revision) return Error{revision.error()};
  // The presentation's name is read between revision and job, so a bad name hides any fault in
  // job.
  auto name = args.string("name");
  if (!name) return Error{name.error()};
  auto job = args.string("job");
  if (!job) return Error{job.error()};
  return ExportPresentationArgs{std::move(*session), *revision, std::move(*name), std::move(*job)};
}

}  // namespace pelorin
