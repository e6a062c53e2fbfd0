#pragma once
// What the app scheme serves: the application supplies the lookup.
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace pelorin {

struct PageAsset {
  std::span<const unsigned char> bytes;  // static: lives as long as the process
  std::string content_type;
  std::optional<std::string> content_security_policy;  // set for HTML pages
};

// `path` is the request path of the app origin, beginning with "/".
using AssetLookup = std::function<std::optional<PageAsset>(std::string_view path)>;

}  // namespace pelorin
