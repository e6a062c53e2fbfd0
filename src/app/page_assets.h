#pragma once
// The files of the app origin: the built front end, and the built-in
// demonstration media under /builtin/ (the same bytes the demonstration case
// uses, linked once). "/" is "/index.html"; HTML pages carry the policy.
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "app/page_script_hashes.h"
#include "embed/embedded_file.h"
#include "shell/page_asset.h"

namespace pelorin {

class PageAssets {
 public:
  PageAssets(std::span<const EmbeddedFile> page_files, std::span<const PageScriptHashes> page_hashes,
             std::string media_origin);

  std::optional<PageAsset> find(std::string_view path) const;

 private:
  std::span<const EmbeddedFile> page_files_;
  std::span<const PageScriptHashes> page_hashes_;
  std::string media_origin_;
};

}  // namespace pelorin
