/*
 * Checks attachment paths for portability: they must begin with assets/, and each part is limited
 * to letters, digits, '-', '.' and '_', with no trailing dot and no Windows device stem.
 * AttachmentPathCollisions records each path it accepts and refuses one that differs from an
 * earlier path only by ASCII case or that uses a file as a folder.
 */
#include "validation/portable_path.h"

#include <algorithm>
#include <array>

namespace pelorin {
namespace {

constexpr std::string_view kAssetsPrefix = "assets/";
constexpr std::size_t kMaxPartBytes = 255;

bool is_portable_char(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_';
}

char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string ascii_lowered(std::string_view text) {
  std::string lowered(text);
  std::transform(lowered.begin(), lowered.end(), lowered.begin(), ascii_lower);
  return lowered;
}

bool is_windows_device_name(std::string_view stem) {
  static constexpr std::array<std::string_view, 22> kDevices = {
      "con",  "prn",  "aux",  "nul",  "com1", "com2", "com3", "com4", "com5", "com6", "com7",
      "com8", "com9", "lpt1", "lpt2", "lpt3", "lpt4", "lpt5", "lpt6", "lpt7", "lpt8", "lpt9",
  };
  // No device name has more than four characters, so longer stems skip the lowering.
  if (stem.size() > 4) return false;
  return std::find(kDevices.begin(), kDevices.end(), ascii_lowered(stem)) != kDevices.end();
}

bool is_portable_part(std::string_view part) {
  if (part.empty() || part.size() > kMaxPartBytes || part.back() == '.') return false;
  if (!std::all_of(part.begin(), part.end(), is_portable_char)) return false;
  // The stem is everything before the first dot, so "con.txt" and "CON.tar.gz" are refused.
  return !is_windows_device_name(part.substr(0, part.find('.')));
}

}  // namespace

bool is_portable_attachment_path(std::string_view path) {
  if (!path.starts_with(kAssetsPrefix)) return false;
  for (std::size_t start = 0;;) {
    std::size_t end = path.find('/', start);
    // A part from "assets//x" or a trailing slash is empty and fails; the first part checked is
    // "assets" itself.
    if (!is_portable_part(path.substr(start, end - start))) return false;
    if (end == std::string_view::npos) return true;
    start = end + 1;
  }
}

bool AttachmentPathCollisions::add(std::string_view path) {
  std::string lowered = ascii_lowered(path);
  // Each prefix is keyed by its lowered form, which has the same length as the written one.
  // Example: after "assets/A.png", adding "assets/a.png" finds the key "assets/a.png" written
  // differently and fails. After "assets/x", adding "assets/x/y" finds "assets/x" stored as a file
  // and fails. Adding an exact duplicate file also fails.
  for (std::size_t end = path.find('/');; end = path.find('/', end + 1)) {
    bool is_file = end == std::string_view::npos;
    std::string_view written = path.substr(0, end);
    auto [entry, inserted] =
        prefixes_.try_emplace(lowered.substr(0, written.size()), Prefix{std::string(written), !is_file});
    if (!inserted && (entry->second.written != written || is_file || !entry->second.is_folder)) return false;
    if (is_file) return true;
  }
}

}  // namespace pelorin
