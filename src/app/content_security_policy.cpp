#include "app/content_security_policy.h"

namespace pelorin {

// The page reads from the media origin too: the first bytes of a PDF, to
// tell one before its frame loads it.
std::string content_security_policy(std::string_view media_origin, std::span<const std::string_view> script_hashes) {
  const std::string media(media_origin);
  std::string scripts = "'self'";
  for (auto hash : script_hashes) scripts += " " + std::string(hash);
  return "default-src 'self'; script-src " + scripts +
         "; style-src 'self' 'unsafe-inline'; img-src 'self' data: blob: graph-asset: " + media +
         "; media-src 'self' blob: graph-asset: " + media + "; frame-src 'self' graph-asset: " + media +
         "; connect-src ipc: ipc://localhost " + media + "; object-src 'none'; base-uri 'none'; form-action 'none'";
}

}  // namespace pelorin
