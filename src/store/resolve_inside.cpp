#include "store/resolve_inside.h"

#include <fcntl.h>
#include <stdlib.h>

#include <cerrno>
#include <memory>
#include <string>

#include "store/io_error.h"
#include "store/open_beneath.h"

namespace pelorin {
namespace {

namespace fs = std::filesystem;

const char* const kLinkRefused = "Symbolic links are not accepted in projects.";
const char* const kNotRegularInside = "File escapes its project or is not a regular file.";

// The system calls end a path at its first NUL byte, so a stored path that
// holds one would name a different file; it is refused as the OS refuses
// an invalid argument.
bool has_nul(std::string_view path) { return path.find('\0') != std::string_view::npos; }

Result<fs::path> canonical_path(const fs::path& path) {
  if (has_nul(path.native())) return failure(io_error_text(EINVAL));
  std::unique_ptr<char, decltype(&::free)> resolved(::realpath(path.c_str(), nullptr), &::free);
  if (!resolved) return failure(io_error_text(errno));
  return fs::path(resolved.get());
}

bool is_unsafe_part(std::string_view part) {
  return part.empty() || part == "." || part == ".." ||
         part.find_first_of(":\\") != std::string_view::npos;
}

std::string open_failure_text(int error) { return error == ELOOP ? kLinkRefused : io_error_text(error); }

// Only found (O_PATH), so that nothing but a regular file is ever opened
// for reading.
Result<UniqueFd> find_beneath(int base, std::string_view path) {
  if (has_nul(path)) return failure(io_error_text(EINVAL));
  UniqueFd fd = open_beneath(base, std::string(path).c_str(), O_PATH);
  if (!fd.valid()) return failure(open_failure_text(errno));
  return fd;
}

// Answers as a walk that examines the parts in order would: a part that
// fails before the first unsafe one answers its own failure.
Result<UniqueFd> find_parts_beneath(int base, std::string_view relative) {
  for (std::size_t start = 0;;) {
    const std::size_t slash = relative.find('/', start);
    const std::string_view part = relative.substr(start, slash == std::string_view::npos ? slash : slash - start);
    if (is_unsafe_part(part)) {
      if (start > 0) {
        Result<UniqueFd> before = find_beneath(base, relative.substr(0, start - 1));
        if (!before) return failure(before.error());
      }
      return failure("Unsafe managed path.");
    }
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  return find_beneath(base, relative);
}

std::string refused_inside(mode_t) { return kNotRegularInside; }

Result<OpenRegularFile> find_regular_inside(int base, std::string_view relative) {
  Result<UniqueFd> fd = find_parts_beneath(base, relative);
  if (!fd) return failure(fd.error());
  return regular_file_on(std::move(*fd), refused_inside);
}

Result<UniqueFd> open_base(const fs::path& base) {
  if (has_nul(base.native())) return failure(io_error_text(EINVAL));
  UniqueFd folder(::open(base.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (!folder.valid()) return failure(io_error_text(errno));
  return folder;
}

}  // namespace

Result<fs::path> resolve_inside(const fs::path& base, std::string_view relative) {
  Result<fs::path> canonical_base = canonical_path(base);
  if (!canonical_base) return failure(canonical_base.error());
  Result<UniqueFd> folder = open_base(*canonical_base);
  if (!folder) return failure(folder.error());
  // With no link and no "." or ".." part, base and parts joined are canonical.
  Result<OpenRegularFile> found = find_regular_inside(folder->get(), relative);
  if (!found) return failure(found.error());
  return *canonical_base / relative;
}

Result<OpenRegularFile> open_inside(int base, std::string_view relative) {
  Result<OpenRegularFile> found = find_regular_inside(base, relative);
  if (!found) return found;
  return reopen_for_reading(std::move(*found));
}

Result<OpenRegularFile> open_inside(const fs::path& base, std::string_view relative) {
  Result<UniqueFd> folder = open_base(base);
  if (!folder) return failure(folder.error());
  return open_inside(folder->get(), relative);
}

}  // namespace pelorin
