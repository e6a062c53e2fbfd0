#pragma once
// The dispatcher on a real temporary library, with dialogs answered from
// queues and remembered as they open.
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "app/commands/dispatcher.h"
#include "temp_folder.h"

namespace pelorin::testing {

struct ShownDialog {
  std::string kind;  // "ask", "tell", "notify", "files", "folder", "save"
  std::string title;
  std::string text;
  std::string ok_label;
};

// Answers from the queues in order; an empty queue dismisses.
class QueuedDialogs final : public Dialogs {
 public:
  std::deque<bool> questions;
  std::deque<std::vector<std::filesystem::path>> picks;
  std::deque<std::filesystem::path> folders;

  std::vector<ShownDialog> shown() const;

  bool ask(std::string title, std::string message, std::string ok_label) override;
  void tell(std::string title, std::string message) override;
  void notify(std::string title, std::string message) override;
  std::vector<std::filesystem::path> pick_files(std::string title) override;
  std::optional<std::filesystem::path> pick_folder(std::string title) override;
  std::optional<std::filesystem::path> save_file(std::string title, std::string suggested_name,
                                                 FileFilter filter) override;

 private:
  void remember(ShownDialog dialog);

  mutable std::mutex mutex_;
  std::vector<ShownDialog> shown_;
};

class NoEvents final : public EventSink {
 public:
  void emit(std::string, std::string) override {}
};

class CommandsTest : public ::testing::Test {
 protected:
  CommandsTest();

  CommandContext context();
  // Calls `name` through `dispatcher` and waits for its one answer.
  Result<std::string> call(const std::string& name, const std::string& args_json);
  Result<std::string> call(const Dispatcher& dispatcher, const std::string& name, const std::string& args_json);
  // The answer parsed; a failure fails the test and answers null.
  nlohmann::json call_ok(const std::string& name, const nlohmann::json& args);

  // A new project saved through save_project and open in the session.
  nlohmann::json save_new_project(const std::string& graph_id);

  TempFolder folder_;
  std::filesystem::path root_ = folder_ / "library";
  NativeState state_;
  BlockingPool pool_;
  QueuedDialogs dialogs_;
  NoEvents events_;
  Dispatcher dispatcher_;
};

}  // namespace pelorin::testing
