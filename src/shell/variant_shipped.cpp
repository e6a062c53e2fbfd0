#include "shell/gtk_dialog_presenter.h"
#include "shell/shell_variant.h"

namespace pelorin {

// The shipped variant: every field keeps its default except the native GTK dialog presenter.
ShellVariant program_variant() {
  ShellVariant variant;
  variant.make_dialog_presenter = [] { return std::make_unique<GtkDialogPresenter>(); };
  return variant;
}

}  // namespace pelorin
