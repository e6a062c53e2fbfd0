#pragma once
// Files and folders created new under a random name (a prefix followed by
// six random letters or digits) in a given folder, removed again unless the
// caller keeps them: temporary files of atomic writes, staging folders.
#include <filesystem>
#include <functional>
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

// The prefixes of the program's own temporary names.
inline constexpr std::string_view kTempFilePrefix = ".tmp";  // a file of an atomic write
inline constexpr std::string_view kCreateStagingPrefix = ".create-";  // in projects/
inline constexpr std::string_view kImportStagingPrefix = ".import-";  // in projects/

// Whether `name` is `prefix` and six letters or digits, as
// create_with_fresh_name makes names.
bool is_fresh_name(std::string_view name, std::string_view prefix);

// 62^6 names make a collision vanishingly rare; the bound only stops a
// folder that answers "exists" for every name from looping for ever.
inline constexpr int kMaxNameDraws = 65'536;
inline constexpr const char* kTooManyTemporaryFilesText = "too many temporary files exist";

// Creates something new under a name that is `prefix` and six random
// letters or digits; `create` answers 0 or an errno value. A name that
// exists already (EEXIST) is drawn again, up to kMaxNameDraws times, then
// the failure is kTooManyTemporaryFilesText; other failures give the
// operating system's text.
using CreateNamed = std::function<int(const std::filesystem::path& candidate)>;
Result<std::filesystem::path> create_with_fresh_name(const std::filesystem::path& folder, std::string_view prefix,
                                                     const CreateNamed& create);

// create_with_fresh_name for a file, and for a folder.
Result<TempFile> create_temp_file(const std::filesystem::path& folder, std::string_view prefix);
Result<TempPath> create_temp_dir(const std::filesystem::path& folder, std::string_view prefix);

}  // namespace pelorin
