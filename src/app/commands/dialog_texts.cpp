/*
 * Builds the dialog body texts, quoting the title in typographic single quotes and appending the
 * caller's note unchanged.
 */
#include "app/commands/dialog_texts.h"

namespace pelorin {

std::string recovery_question_text(std::string_view title) {
  return "The latest saved version of \u2018" + std::string(title) +
         "\u2019 cannot be opened. Recover the previous saved version?\n\n"
         "Changes after that version may be missing. The pre-recovery files will be retained. Cancel leaves "
         "this project unchanged; other saved graphs remain available.";
}

// The note follows the last sentence directly, so an empty note adds nothing.
std::string import_conflict_text(std::string_view title, std::string_view note) {
  return "\u2018" + std::string(title) +
         "\u2019 has the same graph ID as a project already in this library. Import it as a separate copy?\n\n"
         "The existing project and the source folder will remain unchanged. The copy will have a new project "
         "ID." + std::string(note);
}

// The folder appears in double quotes, in its native string form.
std::string import_notice_text(const std::filesystem::path& folder, std::string_view note) {
  return "Imported the editable graph from \"" + folder.string() + "\"." + std::string(note);
}

}  // namespace pelorin
