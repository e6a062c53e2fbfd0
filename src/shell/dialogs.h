#pragma once
// Native dialogs for work running on the blocking pool: each call shows its
// dialog on the main thread and only the calling thread waits for the answer.
// Never call these on the main thread.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace pelorin {

struct FileFilter {
  std::string name;     // "Presentation ZIP"
  std::string pattern;  // "*.zip"
};

class Dialogs {
 public:
  virtual ~Dialogs() = default;

  // A question with an OK button labelled `ok_label` and a "Cancel" button;
  // true only when OK was chosen.
  virtual bool ask(std::string title, std::string message, std::string ok_label) = 0;
  // A message with one OK button; returns once it is closed.
  virtual void tell(std::string title, std::string message) = 0;
  // A message with one OK button; returns at once.
  virtual void notify(std::string title, std::string message) = 0;
  // Existing files, in the picker's order; empty when dismissed.
  virtual std::vector<std::filesystem::path> pick_files(std::string title) = 0;
  virtual std::optional<std::filesystem::path> pick_folder(std::string title) = 0;
  // One file to write, with the user's confirmation before an existing file
  // is chosen.
  virtual std::optional<std::filesystem::path> save_file(std::string title, std::string suggested_name,
                                                         FileFilter filter) = 0;
};

}  // namespace pelorin
