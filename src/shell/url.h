#pragma once
// The parts of an absolute URL that origin and path rules look at.
#include <optional>
#include <string>
#include <string_view>

namespace pelorin {

struct Url {
  std::string scheme;  // lower case
  std::string host;    // empty when the URL has none
  int port = -1;       // -1 when absent or the scheme's default
  std::string path;    // as written, not percent-decoded

  bool same_origin(const Url& other) const {
    return scheme == other.scheme && host == other.host && port == other.port;
  }
};

// Nothing for a text that is not an absolute URL.
std::optional<Url> parse_url(std::string_view text);

}  // namespace pelorin
