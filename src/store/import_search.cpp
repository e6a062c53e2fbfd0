#include "store/import_search.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdlib.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <set>
#include <string_view>
#include <utility>

#include "store/io_error.h"
#include "store/lossy_text.h"

namespace pelorin {
namespace {

namespace fs = std::filesystem;

std::string quoted(const fs::path& path) { return "\"" + display_path(path) + "\""; }

std::string too_many_message(const fs::path& root) {
  return "The folder " + quoted(root) +
         " contains too many files or too many levels of subfolders to finish searching. Select a folder "
         "closer to your graph and try again. Nothing was imported.";
}

std::string outside_or_repeated_message(const fs::path& folder) {
  return "Cannot finish searching " + quoted(folder) +
         ": a linked folder leads outside the selected folder or repeats a folder already searched. Select "
         "the editable graph folder directly.";
}

// A blank line and the presentation-folders note, or nothing.
std::string note_suffix(const ImportSearchResult& result) {
  std::optional<std::string> note = presentation_folders_note(result);
  return note ? "\n\n" + *note : std::string();
}

// The text after the last dot of a name that does not begin with that dot.
bool is_html_file_name(std::string_view name) {
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return false;
  const std::string extension(name.substr(dot + 1));
  return ::strcasecmp(extension.c_str(), "htm") == 0 || ::strcasecmp(extension.c_str(), "html") == 0;
}

bool lies_at_or_below(const fs::path& path, const fs::path& base) {
  return std::mismatch(base.begin(), base.end(), path.begin(), path.end()).first == base.end();
}

// Component by component, each name by its bytes; stable, so equal paths
// keep the order in which the search found them.
void sort_by_components(std::vector<fs::path>& folders) {
  std::stable_sort(folders.begin(), folders.end(), [](const fs::path& a, const fs::path& b) {
    return std::lexicographical_compare(
        a.begin(), a.end(), b.begin(), b.end(),
        [](const fs::path& x, const fs::path& y) { return x.native() < y.native(); });
  });
}

// The canonical path, or the errno of the failure.
std::pair<fs::path, int> canonical_or_errno(const fs::path& path) {
  std::unique_ptr<char, decltype(&::free)> resolved(::realpath(path.c_str(), nullptr), &::free);
  if (!resolved) return {fs::path(), errno};
  return {fs::path(resolved.get()), 0};
}

struct PendingFolder {
  fs::path path;
  int depth = 0;
};

struct CloseDir {
  void operator()(DIR* dir) const { ::closedir(dir); }
};
using DirHandle = std::unique_ptr<DIR, CloseDir>;

// One search: its stack, visited set and entry count live only here.
class ImportSearch {
 public:
  ImportSearch(fs::path root, fs::path canonical_root)
      : canonical_root_(std::move(canonical_root)) {
    result_.root = std::move(root);
    stack_.push_back({result_.root, 0});
  }

  Result<ImportSearchResult> run() {
    while (!stack_.empty()) {
      PendingFolder folder = std::move(stack_.back());
      stack_.pop_back();
      if (Status searched = search(folder); !searched) return failure(searched.error());
    }
    sort_by_components(result_.graph_folders);
    sort_by_components(result_.presentation_folders);
    return std::move(result_);
  }

 private:
  Status search(const PendingFolder& folder) {
    const bool is_root = folder.depth == 0;
    struct stat own {};
    if (::lstat(folder.path.c_str(), &own) != 0) return failed(folder.path, errno);
    // Links below the chosen folder are never followed; the chosen folder
    // itself was picked by the user and may be one.
    if (!is_root && S_ISLNK(own.st_mode)) return success();

    auto [canonical, error] = canonical_or_errno(folder.path);
    if (error != 0) return failed(folder.path, error);
    if (!lies_at_or_below(canonical, canonical_root_) || !visited_.insert(canonical.native()).second) {
      return failure(outside_or_repeated_message(folder.path));
    }
    if (folder.depth > kMaxImportSearchDepth) return failure(too_many_message(result_.root));

    // O_NOFOLLOW: a subfolder swapped for a link since the check above is
    // refused rather than followed.
    const int flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC | (is_root ? 0 : O_NOFOLLOW);
    const int fd = ::open(folder.path.c_str(), flags);
    if (fd < 0) return failed(folder.path, errno);
    DirHandle dir(::fdopendir(fd));
    if (!dir) {
      const int open_error = errno;
      ::close(fd);
      return failed(folder.path, open_error);
    }

    Result<bool> holds_html = list_entries(folder, dir.get());
    if (!holds_html) return failure(holds_html.error());

    struct stat graph_json {};
    if (::fstatat(::dirfd(dir.get()), "graph.json", &graph_json, AT_SYMLINK_NOFOLLOW) != 0) {
      if (errno != ENOENT) return failed(folder.path, errno);
    } else if (!S_ISDIR(graph_json.st_mode)) {
      // Subfolders were pushed already: the search goes on below a graph folder.
      result_.graph_folders.push_back(folder.path);
      return success();
    }
    if (*holds_html) result_.presentation_folders.push_back(folder.path);
    return success();
  }

  // Counts the entries, pushes the subfolders and answers whether a file
  // with an HTML extension is among them.
  Result<bool> list_entries(const PendingFolder& folder, DIR* dir) {
    bool holds_html = false;
    for (;;) {
      errno = 0;
      const dirent* entry = ::readdir(dir);
      if (entry == nullptr) {
        if (errno != 0) return failure(search_failed_message(folder.path, errno));
        return holds_html;
      }
      const std::string_view name = entry->d_name;
      if (name == "." || name == "..") continue;
      if (++entries_ > kMaxImportSearchEntries) return failure(too_many_message(result_.root));

      Result<unsigned char> type = entry_type(dir, *entry, folder.path);
      if (!type) return failure(type.error());
      if (*type == DT_LNK) continue;
      if (*type == DT_DIR) {
        stack_.push_back({folder.path / name, folder.depth + 1});
      } else if (is_html_file_name(name)) {
        holds_html = true;
      }
    }
  }

  // The type as the listing reports it; asked of the entry itself (links not
  // followed) only on file systems whose listing does not say.
  static Result<unsigned char> entry_type(DIR* dir, const dirent& entry, const fs::path& folder) {
    if (entry.d_type != DT_UNKNOWN) return entry.d_type;
    struct stat status {};
    if (::fstatat(::dirfd(dir), entry.d_name, &status, AT_SYMLINK_NOFOLLOW) != 0) {
      return failure(search_failed_message(folder, errno));
    }
    if (S_ISLNK(status.st_mode)) return static_cast<unsigned char>(DT_LNK);
    if (S_ISDIR(status.st_mode)) return static_cast<unsigned char>(DT_DIR);
    return static_cast<unsigned char>(DT_REG);
  }

  static Status failed(const fs::path& folder, int error_number) {
    return failure(search_failed_message(folder, error_number));
  }

  fs::path canonical_root_;
  ImportSearchResult result_;
  std::vector<PendingFolder> stack_;
  std::set<std::string> visited_;
  std::size_t entries_ = 0;
};

}  // namespace

std::string search_failed_message(const fs::path& folder, int error_number) {
  return "Could not finish searching " + quoted(folder) + ": " + io_error_text(error_number) +
         ". Select a readable editable graph folder directly. Nothing was imported.";
}

Result<ImportSearchResult> search_import_folder(const fs::path& root) {
  struct stat status {};
  if (::stat(root.c_str(), &status) != 0) {
    return failure("Cannot access the selected folder " + quoted(root) + ": " + io_error_text(errno));
  }
  if (!S_ISDIR(status.st_mode)) return failure("Choose an extracted folder to search for editable graphs.");
  auto [canonical_root, error] = canonical_or_errno(root);
  if (error != 0) return failure(search_failed_message(root, error));
  return ImportSearch(root, std::move(canonical_root)).run();
}

std::string format_folder_list(const ImportSearchResult& result, const std::vector<fs::path>& folders) {
  std::string text;
  const std::size_t listed = std::min(folders.size(), kMaxListedFolders);
  for (std::size_t i = 0; i < listed; ++i) {
    if (i > 0) text += '\n';
    const fs::path& folder = folders[i];
    text += folder == result.root ? "• Selected folder"
                                  : "• " + display_path(folder.lexically_relative(result.root));
  }
  if (folders.size() > kMaxListedFolders) {
    text += "\n… and " + std::to_string(folders.size() - kMaxListedFolders) + " more folders";
  }
  return text;
}

std::optional<std::string> presentation_folders_note(const ImportSearchResult& result) {
  if (result.presentation_folders.empty()) return std::nullopt;
  return "Found " + std::to_string(result.presentation_folders.size()) +
         " possible presentation folder(s) with HTML files but no graph.json:\n\n" +
         format_folder_list(result, result.presentation_folders) +
         "\n\nPresentation exports are for viewing and cannot be imported as editable graphs. Open their "
         "HTML file in a browser to view them. To edit, use an editable project export containing "
         "graph.json.";
}

Result<fs::path> choose_import_candidate(const ImportSearchResult& result) {
  const std::size_t found = result.graph_folders.size();
  if (found == 1) return result.graph_folders.front();
  if (found == 0) {
    return failure("No editable graph found in " + quoted(result.root) +
                   " or its subfolders. No graph.json file was found.\n\nChoose an extracted editable project "
                   "folder. If the graph is saved in the old browser editor, open it there and choose Export → "
                   "Editable project." +
                   note_suffix(result));
  }
  return failure("Found " + std::to_string(found) + " folders containing graph.json inside " +
                 quoted(result.root) + ":\n\n" + format_folder_list(result, result.graph_folders) +
                 "\n\nChoose Import graph again and select the folder for the graph you want. Nothing was "
                 "imported." +
                 note_suffix(result));
}

}  // namespace pelorin
