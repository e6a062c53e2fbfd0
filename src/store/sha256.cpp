#include "store/sha256.h"

#include <stdexcept>

namespace pelorin {
namespace {

// Only an OpenSSL that cannot provide SHA-256 at all fails here; nothing that
// needs a digest can go on then, so the task fails rather than answering.
void require(int outcome) {
  if (outcome != 1) throw std::runtime_error("SHA-256 is not available");
}

}  // namespace

Sha256::Sha256() : context_(EVP_MD_CTX_new()) {
  if (!context_) throw std::runtime_error("SHA-256 is not available");
  require(EVP_DigestInit_ex(context_.get(), EVP_sha256(), nullptr));
}

void Sha256::update(std::string_view bytes) {
  require(EVP_DigestUpdate(context_.get(), bytes.data(), bytes.size()));
}

Sha256Digest Sha256::finish() {
  Sha256Digest digest{};
  unsigned int length = 0;
  require(EVP_DigestFinal_ex(context_.get(), digest.data(), &length));
  return digest;
}

}  // namespace pelorin
