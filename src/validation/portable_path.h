#pragma once
// The rules an attachment path follows so that a graph folder can be written
// on any common file system: only safe characters, no Windows device names or
// trailing dots, and no two paths that one case-insensitive file system would
// store in the same place.
#include <map>
#include <string>
#include <string_view>

namespace pelorin {

// True when `path` starts with "assets/" and every part between slashes is
// non-empty, at most 255 bytes, made of A-Z a-z 0-9 - . _ only, does not end
// with ".", and has no Windows device name (CON, PRN, AUX, NUL, COM1-9,
// LPT1-9, any case) as its stem (the part up to its first ".").
bool is_portable_attachment_path(std::string_view path);

// The attachment paths seen so far, by every prefix (assets, assets/img,
// assets/img/a.png) lower-cased, to find paths that would collide on a
// case-insensitive file system or where a file would stand on a folder.
class AttachmentPathCollisions {
 public:
  // Records `path`; false when it collides with a path recorded before:
  // a prefix written differently only in letter case, the same file twice,
  // or a file where another path has a folder (either order).
  bool add(std::string_view path);

 private:
  struct Prefix {
    std::string written;
    bool is_folder = false;
  };

  std::map<std::string, Prefix, std::less<>> prefixes_;  // by lower-cased prefix
};

}  // namespace pelorin
