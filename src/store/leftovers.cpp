/*
 * Removes leftovers starting at the library root: the temporary files in the root, then under
 * projects/ each staging folder as a whole and the temporary files in every other project folder
 * whose name does not start with a dot. Each folder below the root is opened from its parent's
 * descriptor with O_NOFOLLOW, and each kind is read without following links.
 */
#include "store/leftovers.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <system_error>
#include <vector>

#include "common/unique_fd.h"
#include "store/io_error.h"
#include "store/temp_path.h"

namespace pelorin {
namespace {

namespace fs = std::filesystem;

void report_left(const fs::path& path, const std::string& error) {
  std::fprintf(stderr, "Pelorin Graph: could not remove the leftover \"%s\": %s\n", path.c_str(), error.c_str());
}

void report_unsearched(const fs::path& folder, const std::string& error) {
  std::fprintf(stderr, "Pelorin Graph: could not look for leftovers in \"%s\": %s\n", folder.c_str(),
               error.c_str());
}

// The names in the open folder `folder`, or nothing (reported) when it
// cannot be listed.
std::vector<std::string> names_in(int folder, const fs::path& path) {
  std::vector<std::string> names;
  // fdopendir takes over the descriptor it is given and closedir closes it, so a duplicate is
  // listed and the caller's folder stays open.
  const int listing = ::dup(folder);
  DIR* entries = listing < 0 ? nullptr : ::fdopendir(listing);
  if (!entries) {
    report_unsearched(path, io_error_text(errno));
    // The duplicate still needs closing here only when fdopendir failed.
    if (listing >= 0) ::close(listing);
    return names;
  }
  while (const dirent* entry = ::readdir(entries)) names.emplace_back(entry->d_name);
  ::closedir(entries);
  return names;
}

// The kind of `name` in `folder` itself, never of what a link names.
mode_t own_kind(int folder, const std::string& name) {
  struct stat attributes {};
  // A name that vanished or cannot be examined yields 0, which matches no kind, so its caller
  // skips it.
  if (::fstatat(folder, name.c_str(), &attributes, AT_SYMLINK_NOFOLLOW) != 0) return 0;
  return attributes.st_mode & S_IFMT;
}

// Opens the folder `name` in `folder`, refusing a link.
UniqueFd open_own_folder(int folder, const char* name) {
  return UniqueFd(::openat(folder, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

void remove_temporary_files(int folder, const fs::path& path) {
  for (const std::string& name : names_in(folder, path)) {
    // Only regular files are unlinked, so a folder or link carrying the prefix stays.
    if (!is_fresh_name(name, kTempFilePrefix) || own_kind(folder, name) != S_IFREG) continue;
    if (::unlinkat(folder, name.c_str(), 0) != 0) report_left(path / name, io_error_text(errno));
  }
}

// A staging folder goes with everything in it; remove_all removes links
// inside it as links.
void remove_staging_folder(const fs::path& path) {
  std::error_code error;
  fs::remove_all(path, error);
  if (error) report_left(path, io_error_text(error));
}

void remove_project_leftovers(int projects, const fs::path& path) {
  for (const std::string& name : names_in(projects, path)) {
    const bool staging = is_fresh_name(name, kCreateStagingPrefix) || is_fresh_name(name, kImportStagingPrefix);
    if (staging && own_kind(projects, name) == S_IFDIR) {
      remove_staging_folder(path / name);
    } else if (!name.starts_with('.')) {
      const UniqueFd project = open_own_folder(projects, name.c_str());
      // A project folder that cannot be opened, a link included, is skipped without a message.
      if (project.valid()) remove_temporary_files(project.get(), path / name);
    }
  }
}

}  // namespace

void remove_leftovers(const fs::path& root) {
  // The root itself is opened following links; only folders below it refuse them.
  const UniqueFd library(::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!library.valid()) return report_unsearched(root, io_error_text(errno));
  remove_temporary_files(library.get(), root);
  const UniqueFd projects = open_own_folder(library.get(), "projects");
  if (!projects.valid()) return report_unsearched(root / "projects", io_error_text(errno));
  remove_project_leftovers(projects.get(), root / "projects");
}

}  // namespace pelorin
