#pragma once
// Shows native dialogs on the main thread without blocking it; the answer
// comes back through a callback on the main thread.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "shell/dialogs.h"

namespace pelorin {

struct MessageRequest {
  std::string title;
  std::string message;
  // With a label: a question with that OK button and "Cancel".
  std::optional<std::string> ok_label;
};

enum class PickKind { open_files, select_folder, save_file };

struct PickRequest {
  PickKind kind = PickKind::open_files;
  std::string title;
  std::string suggested_name;       // save_file only
  std::optional<FileFilter> filter;  // save_file only
};

class DialogPresenter {
 public:
  using MessageDone = std::function<void(bool ok)>;
  using PickDone = std::function<void(std::vector<std::filesystem::path> chosen)>;  // empty: dismissed

  virtual ~DialogPresenter() = default;
  virtual void show_message(MessageRequest request, MessageDone done) = 0;
  virtual void show_picker(PickRequest request, PickDone done) = 0;
};

}  // namespace pelorin
