#pragma once
// Files and folders created new under a random name (a prefix followed by
// six random letters or digits) in a given folder, removed again unless the
// caller keeps them: temporary files of atomic writes, staging folders.
#include <filesystem>
#include <string_view>

#include "common/result.h"
#include "common/unique_fd.h"

namespace pelorin {

// Removes its file or folder tree when it goes out of scope, unless kept
// (for example after it was moved into place).
class TempPath {
 public:
  explicit TempPath(std::filesystem::path path) : path_(std::move(path)) {}
  TempPath(TempPath&& other) noexcept;
  TempPath& operator=(TempPath&& other) noexcept;
  TempPath(const TempPath&) = delete;
  TempPath& operator=(const TempPath&) = delete;
  ~TempPath();

  const std::filesystem::path& path() const { return path_; }
  void keep() { kept_ = true; }

 private:
  void remove();

  std::filesystem::path path_;
  bool kept_ = false;
};

struct TempFile {
  TempPath path;
  UniqueFd fd;  // open for writing, close-on-exec
};

// A name that exists already is drawn again; other failures give the
// operating system's text.
Result<TempFile> create_temp_file(const std::filesystem::path& folder, std::string_view prefix);
Result<TempPath> create_temp_dir(const std::filesystem::path& folder, std::string_view prefix);

}  // namespace pelorin
