#pragma once
// The inline-script hashes of each embedded HTML page, computed when the
// page table is generated at build time.
#include <span>
#include <string_view>

namespace pelorin {

struct PageScriptHashes {
  std::string_view path;  // relative to dist-desktop, e.g. "index.html"
  std::span<const std::string_view> hashes;  // "'sha256-<base64>'" each
};

std::span<const PageScriptHashes> page_script_hashes();

// The hashes of the page at `path`; empty for any other file.
std::span<const std::string_view> script_hashes_of(std::span<const PageScriptHashes> pages, std::string_view path);

}  // namespace pelorin
