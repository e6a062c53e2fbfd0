/*
 * Hashes the graph id with SHA-256 and spells the digest in lower-case hex, two digits per byte,
 * high half first.
 */
#include "store/project_dir.h"

#include <cstdint>
#include <string>

#include "store/sha256.h"

namespace pelorin {
namespace {

std::string sha256_hex(std::string_view bytes) {
  Sha256 hash;
  hash.update(bytes);
  constexpr char kHexDigits[] = "0123456789abcdef";
  std::string hex;
  for (const std::uint8_t byte : hash.finish()) {
    // Byte 0xa7 gives 'a' from its upper four bits, then '7' from its lower four.
    hex += kHexDigits[byte >> 4];
    hex += kHexDigits[byte & 0x0f];
  }
  return hex;
}

}  // namespace

std::filesystem::path project_dir_path(const std::filesystem::path& root,
                                       std::string_view graph_id) {
  return root / "projects" / sha256_hex(graph_id);
}

}  // namespace pelorin
