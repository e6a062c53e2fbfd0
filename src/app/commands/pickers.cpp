/*
 * Shows the attachment file picker and the import folder picker with their titles, answering the
 * dialogs' results unchanged.
 */
#include "app/commands/pickers.h"

#include "app/commands/dialog_texts.h"

namespace pelorin {

std::vector<std::filesystem::path> pick_attachments_dialog(Dialogs& dialogs) {
  return dialogs.pick_files(kAttachFilesTitle);
}

std::optional<std::filesystem::path> import_folder_dialog(Dialogs& dialogs) {
  return dialogs.pick_folder(kImportFolderTitle);
}

}  // namespace pelorin
