/*
 * Serves app-origin paths from two embedded tables: /builtin/ paths come from the demo media, and
 * other absolute paths come from the page files. The content type follows the path's extension.
 * Only HTML pages outside /builtin/ get a policy, built from the media origin and that page's
 * script hashes.
 */
#include "app/page_assets.h"

#include "app/content_security_policy.h"
#include "demo/builtin_demo.h"
#include "store/mime_types.h"

namespace pelorin {

namespace {

constexpr std::string_view kBuiltinPrefix = "/builtin/";

const EmbeddedFile* find_builtin(std::string_view attachment_path) {
  return find_embedded(builtin_media_files(), attachment_path);
}

}  // namespace

PageAssets::PageAssets(std::span<const EmbeddedFile> page_files, std::span<const PageScriptHashes> page_hashes,
                       std::string media_origin)
    : page_files_(page_files), page_hashes_(page_hashes), media_origin_(std::move(media_origin)) {}

std::optional<PageAsset> PageAssets::find(std::string_view path) const {
  // Rewriting before the lookup makes "/" get index.html's bytes, its HTML type and its hashes.
  if (path == "/") path = "/index.html";
  const EmbeddedFile* file = path.starts_with(kBuiltinPrefix) ? find_builtin(path.substr(kBuiltinPrefix.size()))
                             : path.starts_with("/")          ? find_embedded(page_files_, path.substr(1))
                                                              : nullptr;
  if (!file) return std::nullopt;
  PageAsset asset{file->bytes, mime_type_for_path(std::filesystem::path(path)), std::nullopt};
  // The hash lookup drops the leading slash to match table paths such as "index.html".
  if (asset.content_type == "text/html" && !path.starts_with(kBuiltinPrefix)) {
    asset.content_security_policy =
        content_security_policy(media_origin_, script_hashes_of(page_hashes_, path.substr(1)));
  }
  return asset;
}

}  // namespace pelorin
