/*
 * Opens a saved project under the library mutex. When the load fails but the previous revision
 * reads, the mutex is released while the user is asked about recovery. It is then taken again to
 * recover that same previous revision, the record read during the first look.
 */
#include "app/commands/open_project_body.h"

#include "app/commands/dialog_texts.h"
#include "app/commands/library_lock.h"
#include "store/graph_fields.h"
#include "store/recovery.h"

namespace pelorin {

namespace {

using OpenAnswer = Result<std::optional<ProjectPayload>>;

// What the first look under the mutex found: the project opened, or the
// previous revision to offer.
struct FirstLook {
  std::optional<ProjectPayload> opened;
  Record previous;
};

Result<FirstLook> open_or_read_previous(ProjectLibrary& library, const std::string& graph_id) {
  Result<ProjectPayload> loaded = load_project(library, graph_id);
  // On a successful load the previous revision is never read, and previous stays default.
  if (loaded) return FirstLook{std::move(*loaded), {}};
  Result<Record> previous = load_previous_revision(library, graph_id);
  if (!previous) return failure(loaded.error() + " " + previous.error());
  return FirstLook{std::nullopt, std::move(*previous)};
}

}  // namespace

OpenAnswer open_project_blocking(const NativeState& state, Dialogs& dialogs, const std::string& graph_id) {
  Result<FirstLook> look =
      with_library(state, [&](ProjectLibrary& library) { return open_or_read_previous(library, graph_id); });
  if (!look) return Error{look.error()};
  if (look->opened) return std::move(look->opened);

  // The question names the project by the title found in the previous revision's graph header.
  const std::string title = string_member(graph_header_of(look->previous.graph), "title");
  if (!dialogs.ask(kRecoveryTitle, recovery_question_text(title), kRecoveryButton)) {
    return std::optional<ProjectPayload>();
  }
  // This is a second, separate lock, because other bodies may have held the mutex while the
  // question was open.
  return with_library(state, [&](ProjectLibrary& library) -> OpenAnswer {
    Result<ProjectPayload> recovered = recover_previous_revision(library, graph_id, look->previous);
    if (!recovered) return Error{recovered.error()};
    return std::optional<ProjectPayload>(std::move(*recovered));
  });
}

}  // namespace pelorin
