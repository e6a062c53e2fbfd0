#pragma once
// Real temporary folders for the storage tests, and small file helpers.
#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"

namespace pelorin::testing {

// A fresh folder under the system's temporary folder, removed afterwards.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(std::string_view name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

void write_text(const std::filesystem::path& path, std::string_view text);
std::string read_text(const std::filesystem::path& path);

// Names in `folder` that begin with ".tmp".
std::vector<std::string> temp_file_names(const std::filesystem::path& folder);

// Runs `call`, which must not block on the FIFO at `fifo`. Should it block,
// the FIFO is opened for writing so that the call ends and the test fails
// instead of hanging. Answers whether the call returned in time.
bool returns_without_blocking(const std::filesystem::path& fifo, const std::function<void()>& call);

// A UNIX socket bound at `path`: its descriptor, or -1.
int bind_socket(const std::filesystem::path& path);

// A character device at `path` with the numbers of /dev/null; false where
// none may be made (without the right to, or on a nodev file system).
bool make_device(const std::filesystem::path& path);

// Sees the files opened in one folder (for reading or writing; a file only
// found, with O_PATH, is not opened) from its making on.
class OpenWatch {
 public:
  explicit OpenWatch(const std::filesystem::path& folder);
  ~OpenWatch();
  OpenWatch(const OpenWatch&) = delete;
  OpenWatch& operator=(const OpenWatch&) = delete;

  // The names opened since the last call, in order.
  std::vector<std::string> opened();

 private:
  int fd_;
};

template <typename T>
std::optional<std::string> error_of(const Result<T>& result) {
  if (result) return std::nullopt;
  return result.error();
}

// Checks that `open` (answering its failure text, if any) refuses a missing
// name, a folder, a FIFO and a device in `folder` with the system's text,
// returns at once for the FIFO, and never opens the FIFO or the device.
void expect_only_regular_files_opened(
    const std::filesystem::path& folder,
    const std::function<std::optional<std::string>(const std::filesystem::path&)>& open);

}  // namespace pelorin::testing
