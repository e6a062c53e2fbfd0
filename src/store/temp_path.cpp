/*
 * Creates files and folders under fresh random names and removes them again unless kept.
 * random_name_part draws the suffix from getrandom. create_with_fresh_name retries on EEXIST. The
 * two creators pass it an exclusive create, and the TempPath they return owns the removal.
 */
#include "store/temp_path.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>

#include <array>
#include <cerrno>
#include <string>
#include <utility>

#include "store/io_error.h"

namespace pelorin {
namespace {

constexpr std::string_view kNameAlphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr int kRandomNameLength = 6;

Result<std::string> random_name_part() {
  std::string part;
  while (part.size() < kRandomNameLength) {
    std::array<unsigned char, 16> bytes{};
    const ssize_t count = ::getrandom(bytes.data(), bytes.size(), 0);
    if (count < 0) {
      // An interrupted read is simply repeated, and the characters already drawn are kept.
      if (errno == EINTR) continue;
      return failure(io_error_text(errno));
    }
    // 248 is 4 × 62, so each character is reached by exactly four byte values: byte 247 gives 247
    // % 62 = 61, the last digit. Bytes 248 to 255 are skipped, and another 16 bytes are read if
    // the name is still short.
    for (ssize_t i = 0; i < count && part.size() < kRandomNameLength; ++i) {
      // Bytes beyond the last whole multiple of the alphabet would bias it.
      if (bytes[i] < 248) part += kNameAlphabet[bytes[i] % kNameAlphabet.size()];
    }
  }
  return part;
}

}  // namespace

bool is_fresh_name(std::string_view name, std::string_view prefix) {
  // ".tmp" with only five characters after it, or with a character outside the alphabet, is not
  // one of these names.
  if (!name.starts_with(prefix) || name.size() != prefix.size() + kRandomNameLength) return false;
  return name.substr(prefix.size()).find_first_not_of(kNameAlphabet) == std::string_view::npos;
}

Result<std::filesystem::path> create_with_fresh_name(const std::filesystem::path& folder, std::string_view prefix,
                                                     const CreateNamed& create) {
  for (int draw = 0; draw < kMaxNameDraws; ++draw) {
    Result<std::string> part = random_name_part();
    if (!part) return failure(part.error());
    std::filesystem::path path = folder / (std::string(prefix) + *part);
    const int error = create(path);
    if (error == 0) return path;
    // Only EEXIST draws again; any other errno ends the attempt at once.
    if (error != EEXIST) return failure(io_error_text(error));
  }
  return failure(kTooManyTemporaryFilesText);
}

// The moved-from object is left with an empty path, so its destructor removes nothing.
TempPath::TempPath(TempPath&& other) noexcept
    : path_(std::exchange(other.path_, {})), kept_(other.kept_) {}

TempPath& TempPath::operator=(TempPath&& other) noexcept {
  if (this != &other) {
    // Whatever this object held is removed before it takes over the other's path.
    remove();
    path_ = std::exchange(other.path_, {});
    kept_ = other.kept_;
  }
  return *this;
}

TempPath::~TempPath() { remove(); }

void TempPath::remove() {
  // remove_all handles both a single file and a whole staging folder tree.
  if (kept_ || path_.empty()) return;
  std::error_code ignored;  // cleanup after a failure that is already reported
  std::filesystem::remove_all(path_, ignored);
}

Result<TempFile> create_temp_file(const std::filesystem::path& folder, std::string_view prefix) {
  UniqueFd fd;
  Result<std::filesystem::path> path =
      create_with_fresh_name(folder, prefix, [&fd](const std::filesystem::path& candidate) {
        // O_EXCL makes open fail with EEXIST on an existing name, which triggers another draw. fd
        // is captured by reference, so it ends holding the descriptor of the successful draw.
        fd.reset(::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
        return fd.valid() ? 0 : errno;
      });
  if (!path) return failure(path.error());
  return TempFile{TempPath(std::move(*path)), std::move(fd)};
}

Result<TempPath> create_temp_dir(const std::filesystem::path& folder, std::string_view prefix) {
  Result<std::filesystem::path> path =
      create_with_fresh_name(folder, prefix, [](const std::filesystem::path& candidate) {
        // mkdir fails with EEXIST on an existing name as well, so a collision draws again.
        return ::mkdir(candidate.c_str(), 0777) == 0 ? 0 : errno;
      });
  if (!path) return failure(path.error());
  return TempPath(std::move(*path));
}

}  // namespace pelorin
