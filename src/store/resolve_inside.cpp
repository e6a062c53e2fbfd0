#include "store/resolve_inside.h"

#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <string>

#include "store/io_error.h"

namespace pelorin {
namespace {

namespace fs = std::filesystem;

// The system calls end a path at its first NUL byte, so a stored path that
// holds one would name a different file; it is refused as the OS refuses
// an invalid argument.
bool has_nul(const fs::path& path) {
  return path.native().find('\0') != std::string::npos;
}

Result<fs::path> canonical_path(const fs::path& path) {
  if (has_nul(path)) return failure(io_error_text(EINVAL));
  std::unique_ptr<char, decltype(&::free)> resolved(::realpath(path.c_str(), nullptr), &::free);
  if (!resolved) return failure(io_error_text(errno));
  return fs::path(resolved.get());
}

Result<struct stat> own_attributes(const fs::path& path) {
  if (has_nul(path)) return failure(io_error_text(EINVAL));
  struct stat status {};
  if (::lstat(path.c_str(), &status) != 0) return failure(io_error_text(errno));
  return status;
}

bool is_unsafe_part(std::string_view part) {
  return part.empty() || part == "." || part == ".." ||
         part.find_first_of(":\\") != std::string_view::npos;
}

bool lies_inside(const fs::path& path, const fs::path& base) {
  return std::mismatch(base.begin(), base.end(), path.begin(), path.end()).first == base.end();
}

bool names_regular_file(const fs::path& canonical) {
  Result<struct stat> status = own_attributes(canonical);
  return status && S_ISREG(status->st_mode);
}

}  // namespace

Result<fs::path> resolve_inside(const fs::path& base, std::string_view relative) {
  Result<fs::path> canonical_base = canonical_path(base);
  if (!canonical_base) return failure(canonical_base.error());

  fs::path joined = *canonical_base;
  std::string_view rest = relative;
  for (bool more = true; more;) {
    const std::size_t slash = rest.find('/');
    const std::string_view part = rest.substr(0, slash);
    more = slash != std::string_view::npos;
    if (more) rest.remove_prefix(slash + 1);

    if (is_unsafe_part(part)) return failure("Unsafe managed path.");
    joined /= part;
    Result<struct stat> status = own_attributes(joined);
    if (!status) return failure(status.error());
    if (S_ISLNK(status->st_mode)) return failure("Symbolic links are not accepted in projects.");
  }

  Result<fs::path> canonical = canonical_path(joined);
  if (!canonical) return failure(canonical.error());
  if (!lies_inside(*canonical, *canonical_base) || !names_regular_file(*canonical)) {
    return failure("File escapes its project or is not a regular file.");
  }
  return canonical;
}

}  // namespace pelorin
