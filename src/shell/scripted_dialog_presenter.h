#pragma once
// Test-only dialogs of the automation variant: native dialogs are invisible
// to WebDriver, so each request is recorded as one JSON line in
// <folder>/asked.jsonl and answered by the first line of
// <folder>/answers.jsonl, which is then removed: `true`/`false` for a
// message, an array of paths for a picker. Without an answer a dialog counts
// as dismissed. `{"hold": answer}` keeps the dialog open until the test
// creates <folder>/release (which is removed), then gives that answer. Never
// linked into the shipped program.
#include <filesystem>

#include "shell/dialog_presenter.h"

namespace pelorin {

class ScriptedDialogPresenter final : public DialogPresenter {
 public:
  explicit ScriptedDialogPresenter(std::filesystem::path folder) : folder_(std::move(folder)) {}

  void show_message(MessageRequest request, MessageDone done) override;
  void show_picker(PickRequest request, PickDone done) override;

 private:
  std::filesystem::path folder_;
};

}  // namespace pelorin
