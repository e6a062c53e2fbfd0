#include "app/page_assets.h"

#include <algorithm>
#include <cctype>

#include "app/content_security_policy.h"
#include "demo/builtin_demo.h"

namespace pelorin {

namespace {

constexpr std::string_view kBuiltinPrefix = "/builtin/";

struct ContentType {
  std::string_view extension;
  std::string_view type;
};

constexpr ContentType kContentTypes[] = {
    {"html", "text/html; charset=utf-8"},
    {"js", "text/javascript; charset=utf-8"},
    {"json", "application/json"},
    {"css", "text/css; charset=utf-8"},
    {"svg", "image/svg+xml"},
    {"png", "image/png"},
    {"jpg", "image/jpeg"},
    {"jpeg", "image/jpeg"},
    {"gif", "image/gif"},
    {"webp", "image/webp"},
    {"pdf", "application/pdf"},
    {"mp4", "video/mp4"},
    {"webm", "video/webm"},
    {"mp3", "audio/mpeg"},
    {"wav", "audio/wav"},
    {"ogg", "audio/ogg"},
};

std::string lower_extension(std::string_view path) {
  const auto dot = path.rfind('.');
  const auto slash = path.rfind('/');
  if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) return {};
  std::string extension(path.substr(dot + 1));
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return std::tolower(c); });
  return extension;
}

const EmbeddedFile* find_builtin(std::string_view attachment_path) {
  return find_embedded(builtin_media_files(), attachment_path);
}

}  // namespace

std::string page_content_type(std::string_view path) {
  const std::string extension = lower_extension(path);
  for (const auto& known : kContentTypes) {
    if (known.extension == extension) return std::string(known.type);
  }
  return "application/octet-stream";
}

PageAssets::PageAssets(std::span<const EmbeddedFile> page_files, std::span<const PageScriptHashes> page_hashes,
                       std::string media_origin)
    : page_files_(page_files), page_hashes_(page_hashes), media_origin_(std::move(media_origin)) {}

std::optional<PageAsset> PageAssets::find(std::string_view path) const {
  if (path == "/") path = "/index.html";
  const EmbeddedFile* file = path.starts_with(kBuiltinPrefix) ? find_builtin(path.substr(kBuiltinPrefix.size()))
                             : path.starts_with("/")          ? find_embedded(page_files_, path.substr(1))
                                                              : nullptr;
  if (!file) return std::nullopt;
  PageAsset asset{file->bytes, page_content_type(path), std::nullopt};
  if (lower_extension(path) == "html" && !path.starts_with(kBuiltinPrefix)) {
    asset.content_security_policy =
        content_security_policy(media_origin_, script_hashes_of(page_hashes_, path.substr(1)));
  }
  return asset;
}

}  // namespace pelorin
