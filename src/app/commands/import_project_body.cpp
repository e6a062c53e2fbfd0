/*
 * Imports a user-picked folder into the project library in stages. The folder search and the
 * choice of a candidate run without the library mutex. The conflict check and the import then each
 * take the mutex separately through with_library. A failed search or choice is shown in a dialog
 * and answered as nothing, while library failures come back as errors with the
 * presentation-folders note appended. A conflict makes the import a separate copy, but only after
 * the user agrees to the question.
 */
#include "app/commands/import_project_body.h"

#include "app/commands/dialog_texts.h"
#include "app/commands/library_lock.h"
#include "store/import_project.h"
#include "store/import_search.h"

namespace pelorin {

namespace {

using ImportAnswer = Result<std::optional<ProjectPayload>>;

// The failure of the search or of the choice is shown, not answered.
ImportAnswer told_failure(Dialogs& dialogs, const std::string& message) {
  dialogs.tell(kImportFailureTitle, message);
  return std::optional<ProjectPayload>();
}

// A library operation's failure carries the note; the poison text does not.
template <typename T>
Result<T> noted(Result<T> result, std::string_view note) {
  // noted runs inside the lambda, so it sees only the operation's own failure; a poison failure
  // from with_library bypasses it.
  if (!result) return failure(append_import_note(result.error(), note));
  return result;
}

std::string import_note(const ImportSearchResult& search) {
  std::optional<std::string> note = presentation_folders_note(search);
  // With a note "N" this gives "\n\nN", so a message "M" becomes "M\n\nN"; without a note it is
  // empty and messages stay unchanged.
  return note ? "\n\n" + *note : std::string();
}

}  // namespace

std::string append_import_note(std::string_view message, std::string_view note) {
  return std::string(message) + std::string(note);
}

ImportAnswer import_project_blocking(const NativeState& state, Dialogs& dialogs, const std::filesystem::path& folder) {
  Result<ImportSearchResult> search = search_import_folder(folder);
  if (!search) return told_failure(dialogs, search.error());
  Result<ImportFolder> candidate = choose_import_candidate(*search);
  if (!candidate) return told_failure(dialogs, candidate.error());
  const std::string note = import_note(*search);

  Result<std::optional<std::string>> conflict = with_library(
      state, [&](ProjectLibrary& library) { return noted(check_import_conflict(library, *candidate), note); });
  if (!conflict) return Error{conflict.error()};

  // Only the presence of a conflict value decides a separate copy; its text serves only the
  // question.
  const bool separate_copy = conflict->has_value();
  if (separate_copy &&
      !dialogs.ask(kImportConflictTitle, import_conflict_text(**conflict, note), kImportConflictButton)) {
    return std::optional<ProjectPayload>();
  }
  Result<ProjectPayload> imported = with_library(state, [&](ProjectLibrary& library) {
    return noted(import_project_into_library(library, *candidate, separate_copy), note);
  });
  if (!imported) return Error{imported.error()};
  // The notice is shown only for a plain import with a note, since a separate copy already showed
  // the note inside the conflict question.
  if (!separate_copy && !note.empty()) dialogs.notify(kImportNoticeTitle, import_notice_text(candidate->path, note));
  return std::optional<ProjectPayload>(std::move(*imported));
}

}  // namespace pelorin
