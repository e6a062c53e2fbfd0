#include "store/import_search.h"

#include <dirent.h>
#include <fcntl.h>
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

// Component by component, each name by its bytes; stable, so equal paths
// keep the order in which the search found them.
void sort_by_components(std::vector<fs::path>& folders) {
  std::stable_sort(folders.begin(), folders.end(), [](const fs::path& a, const fs::path& b) {
    return std::lexicographical_compare(
        a.begin(), a.end(), b.begin(), b.end(),
        [](const fs::path& x, const fs::path& y) { return x.native() < y.native(); });
  });
}

using HeldFolder = std::shared_ptr<const UniqueFd>;

struct PendingFolder {
  HeldFolder parent;  // the folder it was listed in; none for the chosen folder
  fs::path path;      // for messages and the lists: the chosen folder's path and the names below it
  int depth = 0;
};

struct CloseDir {
  void operator()(DIR* dir) const { ::closedir(dir); }
};
using DirHandle = std::unique_ptr<DIR, CloseDir>;

// One search: its stack, visited set and entry count live only here. A
// pending folder keeps the one it was listed in open, so at most one open
// folder per level waits on the stack.
class ImportSearch {
 public:
  ImportSearch(fs::path root, HeldFolder root_folder) : root_folder_(std::move(root_folder)) {
    result_.root = std::move(root);
    stack_.push_back({nullptr, result_.root, 0});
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
    Result<HeldFolder> opened = folder.parent ? open_below(folder) : root_folder_;
    if (!opened) return failure(opened.error());
    // A link below the chosen folder is never followed.
    if (!*opened) return success();
    const int fd = (*opened)->get();

    struct stat own {};
    if (::fstat(fd, &own) != 0) return failed(folder.path, errno);
    if (!visited_.insert({own.st_dev, own.st_ino}).second) return failure(outside_or_repeated_message(folder.path));
    if (folder.depth > kMaxImportSearchDepth) return failure(too_many_message(result_.root));

    Result<bool> holds_html = list_entries(folder, *opened);
    if (!holds_html) return failure(holds_html.error());

    struct stat graph_json {};
    if (::fstatat(fd, "graph.json", &graph_json, AT_SYMLINK_NOFOLLOW) != 0) {
      if (errno != ENOENT) return failed(folder.path, errno);
    } else if (!S_ISDIR(graph_json.st_mode)) {
      // Subfolders were pushed already: the search goes on below a graph folder.
      found_graph_folder(ImportFolder{folder.path, *opened});
      return success();
    }
    if (*holds_html) result_.presentation_folders.push_back(folder.path);
    return success();
  }

  // The folder opened from the one it was listed in without following a
  // link, or none when its name is a link by now.
  static Result<HeldFolder> open_below(const PendingFolder& folder) {
    const std::string name = folder.path.filename();
    UniqueFd fd(::openat(folder.parent->get(), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (fd.valid()) return std::make_shared<const UniqueFd>(std::move(fd));
    if (errno == ELOOP) return HeldFolder();
    return failure(search_failed_message(folder.path, errno));
  }

  void found_graph_folder(ImportFolder folder) {
    result_.graph_folders.push_back(folder.path);
    if (result_.graph_folders.size() == 1) {
      result_.only_graph_folder = std::move(folder);
    } else {
      result_.only_graph_folder.reset();
    }
  }

  // Counts the entries, pushes the subfolders and answers whether a file
  // with an HTML extension is among them.
  Result<bool> list_entries(const PendingFolder& folder, const HeldFolder& opened) {
    DirHandle dir(open_listing(opened->get()));
    if (!dir) return failure(search_failed_message(folder.path, errno));
    bool holds_html = false;
    for (;;) {
      errno = 0;
      const dirent* entry = ::readdir(dir.get());
      if (entry == nullptr) {
        if (errno != 0) return failure(search_failed_message(folder.path, errno));
        return holds_html;
      }
      const std::string_view name = entry->d_name;
      if (name == "." || name == "..") continue;
      if (++entries_ > kMaxImportSearchEntries) return failure(too_many_message(result_.root));

      Result<unsigned char> type = entry_type(dir.get(), *entry, folder.path);
      if (!type) return failure(type.error());
      if (*type == DT_LNK) continue;
      if (*type == DT_DIR) {
        stack_.push_back({opened, folder.path / name, folder.depth + 1});
      } else if (is_html_file_name(name)) {
        holds_html = true;
      }
    }
  }

  // A listing of its own, so that the held folder stays open for the
  // folders below it; null with errno set on failure.
  static DIR* open_listing(int folder) {
    const int fd = ::fcntl(folder, F_DUPFD_CLOEXEC, 0);
    if (fd < 0) return nullptr;
    DIR* dir = ::fdopendir(fd);
    if (dir == nullptr) {
      const int error = errno;
      ::close(fd);
      errno = error;
    }
    return dir;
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

  HeldFolder root_folder_;
  ImportSearchResult result_;
  std::vector<PendingFolder> stack_;
  std::set<std::pair<dev_t, ino_t>> visited_;
  std::size_t entries_ = 0;
};

// The chosen folder, opened once: links are followed to it, since the user
// picked it, and it is opened for listing only once it is seen to be a
// folder.
Result<HeldFolder> open_chosen_folder(const fs::path& root) {
  const auto cannot_access = [&root](int error) {
    return failure("Cannot access the selected folder " + quoted(root) + ": " + io_error_text(error));
  };
  UniqueFd found(::open(root.c_str(), O_PATH | O_CLOEXEC));
  if (!found.valid()) return cannot_access(errno);
  struct stat status {};
  if (::fstat(found.get(), &status) != 0) return cannot_access(errno);
  if (!S_ISDIR(status.st_mode)) return failure("Choose an extracted folder to search for editable graphs.");
  UniqueFd listed(::openat(found.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!listed.valid()) return failure(search_failed_message(root, errno));
  return std::make_shared<const UniqueFd>(std::move(listed));
}

}  // namespace

std::string search_failed_message(const fs::path& folder, int error_number) {
  return "Could not finish searching " + quoted(folder) + ": " + io_error_text(error_number) +
         ". Select a readable editable graph folder directly. Nothing was imported.";
}

Result<ImportSearchResult> search_import_folder(const fs::path& root) {
  Result<HeldFolder> chosen = open_chosen_folder(root);
  if (!chosen) return failure(chosen.error());
  return ImportSearch(root, std::move(*chosen)).run();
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

Result<ImportFolder> choose_import_candidate(const ImportSearchResult& result) {
  const std::size_t found = result.graph_folders.size();
  if (found == 1) return result.only_graph_folder.value();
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
