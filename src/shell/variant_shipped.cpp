#include "shell/gtk_dialog_presenter.h"
#include "shell/shell_variant.h"

namespace pelorin {

ShellVariant program_variant() {
  return {false, {}, [] { return std::make_unique<GtkDialogPresenter>(); }};
}

}  // namespace pelorin
