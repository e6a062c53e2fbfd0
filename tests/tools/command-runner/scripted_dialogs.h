#pragma once
// The runner's dialogs: each one is printed as a `dialog <n> <json>` line
// and answered from the scripted queues in order; an answer written with
// "hold:" keeps its dialog open until release() answers it. A dialog without
// a scripted answer counts as dismissed.
#include <chrono>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "runner_output.h"
#include "shell/dialogs.h"

namespace pelorin::runner {

struct ScriptedAnswers {
  std::deque<std::string> questions;  // "ok" or "cancel", each maybe "hold:"
  std::deque<std::string> picks;      // "PATH[,PATH...]"
  std::deque<std::string> folders;
  std::deque<std::string> saves;
};

class ScriptedDialogs final : public Dialogs {
 public:
  ScriptedDialogs(ScriptedAnswers answers, RunnerOutput& output);

  bool ask(std::string title, std::string message, std::string ok_label) override;
  void tell(std::string title, std::string message) override;
  void notify(std::string title, std::string message) override;
  std::vector<std::filesystem::path> pick_files(std::string title) override;
  std::optional<std::filesystem::path> pick_folder(std::string title) override;
  std::optional<std::filesystem::path> save_file(std::string title, std::string suggested_name,
                                                 FileFilter filter) override;

  // Answers the oldest held dialog, waiting until one is held; false when
  // none is held within `limit`.
  bool release(std::chrono::seconds limit);
  // Waits until a dialog is held, without answering it; false when none is
  // within `limit`.
  bool wait_until_held(std::chrono::seconds limit);
  // Answers every held dialog, and every later one at once.
  void release_all();

 private:
  // Prints the dialog and answers its scripted value (nothing: dismissed),
  // after a release when it is held.
  std::optional<std::string> show(const std::string& description, std::deque<std::string>* queue);
  void wait_for_release();

  std::mutex mutex_;
  std::condition_variable held_changed_;
  ScriptedAnswers answers_;
  std::deque<std::shared_ptr<bool>> held_;  // each flag turns true on release
  bool releasing_all_ = false;
  std::uint64_t next_dialog_ = 1;
  RunnerOutput& output_;
};

}  // namespace pelorin::runner
