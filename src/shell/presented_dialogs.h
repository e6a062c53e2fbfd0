/*
 * Declares the Dialogs implementation for pool threads: each blocking call hands a request to a
 * DialogPresenter on the main thread and waits for its answer.
 */
#pragma once
// The blocking dialogs of the pool threads, shown through a presenter on the
// main thread.
#include "shell/dialog_presenter.h"
#include "shell/dialogs.h"

namespace pelorin {

class PresentedDialogs final : public Dialogs {
 public:
  explicit PresentedDialogs(DialogPresenter& presenter) : presenter_(presenter) {}

  bool ask(std::string title, std::string message, std::string ok_label) override;
  void tell(std::string title, std::string message) override;
  void notify(std::string title, std::string message) override;
  std::vector<std::filesystem::path> pick_files(std::string title) override;
  std::optional<std::filesystem::path> pick_folder(std::string title) override;
  std::optional<std::filesystem::path> save_file(std::string title, std::string suggested_name,
                                                 FileFilter filter) override;

 private:
  bool show_message_and_wait(MessageRequest request);
  std::vector<std::filesystem::path> pick_and_wait(PickRequest request);

  // Held by reference, so the presenter must outlive this object; Shell::Impl declares the
  // presenter before the dialogs, which destroys the dialogs first.
  DialogPresenter& presenter_;
};

}  // namespace pelorin
