#pragma once
// Native GTK dialogs: information-level message dialogs without an owner
// window and the platform's file choosers.
#include "shell/dialog_presenter.h"

namespace pelorin {

class GtkDialogPresenter final : public DialogPresenter {
 public:
  void show_message(MessageRequest request, MessageDone done) override;
  void show_picker(PickRequest request, PickDone done) override;
};

}  // namespace pelorin
