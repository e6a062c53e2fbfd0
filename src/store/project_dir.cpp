#include "store/project_dir.h"

#include <openssl/evp.h>

#include <array>
#include <stdexcept>
#include <string>

namespace pelorin {
namespace {

std::string sha256_hex(std::string_view bytes) {
  std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
  unsigned int length = 0;
  if (EVP_Digest(bytes.data(), bytes.size(), digest.data(), &length, EVP_sha256(), nullptr) != 1) {
    // Only an OpenSSL that cannot provide SHA-256 at all gets here.
    throw std::runtime_error("SHA-256 is not available");
  }
  constexpr char kHexDigits[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(length * 2);
  for (unsigned int i = 0; i < length; ++i) {
    hex += kHexDigits[digest[i] >> 4];
    hex += kHexDigits[digest[i] & 0x0f];
  }
  return hex;
}

}  // namespace

std::filesystem::path project_dir_path(const std::filesystem::path& root,
                                       std::string_view graph_id) {
  return root / "projects" / sha256_hex(graph_id);
}

}  // namespace pelorin
