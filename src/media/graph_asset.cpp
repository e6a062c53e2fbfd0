/*
 * Routes a graph-asset path to one of two sources and answers it through the media answer code.
 * serve_graph_asset classifies the path with route_asset_path as a session file, a built-in file
 * or neither. Each branch first finds its source and answers 404 when it is missing, then checks
 * the method and answers 405. Only after both checks does it serve the file, or the in-memory
 * bytes, with the request's range and download flag. first_header_value is the case-insensitive
 * header lookup the handler uses to find the Range.
 */
#include "media/graph_asset.h"

#include <algorithm>
#include <variant>

#include "media/builtin_media.h"
#include "media/media_answer.h"

namespace pelorin {

namespace {

struct SessionAssetPath {
  std::string_view session_id;
  std::string_view token;
};

struct BuiltinAssetPath {
  std::string_view attachment_path;
};

using AssetPath = std::variant<std::monostate, SessionAssetPath, BuiltinAssetPath>;

constexpr std::string_view kBuiltinPrefix = "builtin/";

// Session ids are UUIDs, so "builtin" never names a session. The parts are
// used as they stand: UUIDs are the same with or without percent-encoding.
AssetPath route_asset_path(std::string_view path) {
  // Everything from the first "?" on is dropped, so "/a/b?x=1" routes as "a/b".
  path = path.substr(0, path.find('?'));
  // On a path made only of slashes, find_first_not_of returns npos; min clamps it to the size, so
  // the path becomes empty and routes nowhere.
  path.remove_prefix(std::min(path.find_first_not_of('/'), path.size()));
  if (path.starts_with(kBuiltinPrefix)) return BuiltinAssetPath{path.substr(kBuiltinPrefix.size())};
  const std::size_t slash = path.find('/');
  // Exactly one slash is required: "a" and "a/b/c" both route nowhere, so a token can never
  // contain a slash.
  if (slash == std::string_view::npos || path.find('/', slash + 1) != std::string_view::npos) return {};
  return SessionAssetPath{path.substr(0, slash), path.substr(slash + 1)};
}

AssetResponse serve_session_asset(const GraphAssetRequest& request, const SessionAssetPath& asset,
                                  const AttachmentLookup& lookup) {
  // The lookup runs before the method check, so an unknown token answers 404 even for a method
  // that would otherwise get 405.
  const Result<ResolvedAttachment> attachment = lookup(asset.session_id, asset.token);
  if (!attachment) return bare_status(404);
  const std::optional<MediaMethod> method = media_method(request.method);
  if (!method) return method_not_allowed();
  return serve_media_file({*method, request.range, request.download}, attachment->mime, attachment->path,
                          request.file_body);
}

AssetResponse serve_builtin_asset(const GraphAssetRequest& request, const BuiltinAssetPath& asset) {
  const std::optional<BuiltinMedia> media = find_builtin_media(asset.attachment_path);
  if (!media) return bare_status(404);
  const std::optional<MediaMethod> method = media_method(request.method);
  if (!method) return method_not_allowed();
  return serve_media_bytes({*method, request.range, request.download}, media->mime, media->bytes);
}

bool equal_ignoring_case(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    // Only ASCII letters are folded; every other byte is compared as it stands.
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return lower(x) == lower(y);
  });
}

}  // namespace

AssetResponse serve_graph_asset(const GraphAssetRequest& request, const AttachmentLookup& lookup) {
  const AssetPath path = route_asset_path(request.path);
  // get_if yields null for the other alternatives, so a monostate path falls through to the final
  // 404.
  if (const auto* session = std::get_if<SessionAssetPath>(&path)) return serve_session_asset(request, *session, lookup);
  if (const auto* builtin = std::get_if<BuiltinAssetPath>(&path)) return serve_builtin_asset(request, *builtin);
  return bare_status(404);
}

std::optional<std::string_view> first_header_value(const AssetHeaders& headers, std::string_view name) {
  for (const auto& [header, value] : headers) {
    // The first match wins; any later header with the same name is never seen.
    if (equal_ignoring_case(header, name)) return value;
  }
  return std::nullopt;
}

}  // namespace pelorin
