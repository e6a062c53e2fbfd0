#pragma once
// The one way state files are written: a temporary file beside the target,
// written, flushed, moved over the target in one step, and the folder
// flushed, so that a reader sees the old content or the new, never a part,
// and a write that answered success survives a power cut.
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <string_view>

#include "common/result.h"
#include "store/temp_path.h"

namespace pelorin {

// A file's new content, written and flushed under a temporary name beside
// its target, so that several large files can be made ready at once and then
// moved into place in a chosen order. Removed unless committed.
class PreparedFile {
 public:
  PreparedFile(std::filesystem::path target, TempPath temp)
      : target_(std::move(target)), temp_(std::move(temp)) {}

  // Moves the content over the target and flushes the folder (see
  // sync_directory_after_move); the move failing: "failed to persist
  // temporary file: " + OS text.
  Status commit();

 private:
  std::filesystem::path target_;
  TempPath temp_;
};

// Writes the content into the descriptor of the temporary file.
using ContentWriter = std::function<Status(int fd)>;

// A target without a parent folder: "Missing parent directory."; a failure
// to write leaves no temporary file.
Result<PreparedFile> prepare_file_atomic(const std::filesystem::path& target, const ContentWriter& write);

// prepare_file_atomic then commit. On failure the temporary file is removed
// and the target keeps its former content.
Status write_content_atomic(const std::filesystem::path& target, const ContentWriter& write);

// The bytes written as write_content_atomic writes content.
Status write_file_atomic(const std::filesystem::path& target, std::string_view bytes);

// The value written as compact JSON (see compact_json).
Status write_json_atomic(const std::filesystem::path& target, const nlohmann::json& value);

// A file that another writer fills, the web view's download say: an empty
// file under a temporary name beside `target`, reserved for that writer and
// left in place (the caller commits or removes it). A target without a
// parent folder: "Missing parent directory.".
Result<std::filesystem::path> reserve_file_beside(const std::filesystem::path& target);

// Writes `bytes` into `reserved`, a file that reserve_file_beside reserved,
// for commit_filled_file to move into place. On failure (the disk full, say)
// the caller removes it.
Status fill_reserved_file(const std::filesystem::path& reserved, std::string_view bytes);

// Flushes the file that another writer filled under `filled` and moves it
// over `target` as PreparedFile::commit does; a regular file it replaces
// passes on its permissions. On failure `filled` is removed and the target
// keeps its former content.
Status commit_filled_file(const std::filesystem::path& filled, const std::filesystem::path& target);

// Flushes a folder's entries (a rename into it, a new file) to stable storage.
Status sync_directory(const std::filesystem::path& folder);

// Flushes the folder after a move that put a finished file or folder in
// place. The move is the last step that can fail: the target already holds
// the new content, which a failing flush cannot take back, so the failure is
// written to standard error and the operation still counts as done.
void sync_directory_after_move(const std::filesystem::path& folder);

// The flush that sync_directory_after_move calls; tests replace it to make
// it fail. Answers the one it replaces.
using DirectorySync = Status (*)(const std::filesystem::path& folder);
DirectorySync replace_directory_sync_after_move(DirectorySync sync);

}  // namespace pelorin
