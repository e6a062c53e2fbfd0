/*
 * Finds a page's hashes by exact path match in a linear scan; the first matching entry wins.
 */
#include "app/page_script_hashes.h"

namespace pelorin {

std::span<const std::string_view> script_hashes_of(std::span<const PageScriptHashes> pages, std::string_view path) {
  for (const auto& page : pages) {
    if (page.path == path) return page.hashes;
  }
  return {};
}

}  // namespace pelorin
