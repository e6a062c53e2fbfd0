/*
 * Works out names for downloads and rewrites URLs so that a file is fetched whole from the media
 * origin. A name comes from a plain "download-name" query value, the web view's suggestion, the
 * path's last segment, or a type-based "download.<ext>". as_download adds that parameter when it
 * is missing, and on_media_origin moves a media-scheme URL to the media origin, keeping its path,
 * query and fragment. GLib's URI functions do all parsing and joining.
 */
#include "shell/downloads/download_name.h"

#include <glib.h>

#include <algorithm>
#include <optional>

#include "common/media_types.h"
#include "shell/media_handler.h"
#include "shell/url.h"

namespace pelorin {

namespace {

constexpr const char* kNameParameter = "download-name";
constexpr const char* kUnnamed = "download";

// One file name in a folder: valid text, no separator or control character,
// and neither "." nor "..".
bool is_plain_file_name(std::string_view name) {
  if (name.empty() || name == "." || name == ".." || !g_utf8_validate(name.data(), name.size(), nullptr)) return false;
  return std::none_of(name.begin(), name.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return c == '/' || byte < 0x20 || byte == 0x7f;
  });
}

// The value of the "download-name" parameter of `query`, decoded; none
// when the query holds no such parameter or cannot be read.
std::optional<std::string> name_parameter(const char* query) {
  if (!query) return std::nullopt;
  // The values are percent-decoded here, and G_URI_PARAMS_NONE keeps "+" as it is and matches
  // parameter names case-sensitively.
  GHashTable* params = g_uri_parse_params(query, -1, "&", G_URI_PARAMS_NONE, nullptr);
  if (!params) return std::nullopt;
  std::optional<std::string> name;
  // Any value counts here, even one that no plain-name test would pass, so names_download and
  // as_download see a parameter that named_in_query rejects.
  if (const auto* value = static_cast<const char*>(g_hash_table_lookup(params, kNameParameter))) name = value;
  g_hash_table_unref(params);
  return name;
}

std::optional<std::string> named_in_query(GUri* uri) {
  std::optional<std::string> name = name_parameter(g_uri_get_query(uri));
  if (name && !is_plain_file_name(*name)) return std::nullopt;
  return name;
}

// The URL of `scheme`, `host` and `port` with the path and fragment of
// `parts` and `query`.
std::string joined(const char* scheme, const char* host, int port, GUri* parts, const char* query) {
  // With G_URI_FLAGS_ENCODED, the path, query and fragment go in as already-encoded text and are
  // not escaped a second time.
  gchar* uri = g_uri_join(G_URI_FLAGS_ENCODED, scheme, nullptr, host, port, g_uri_get_path(parts), query,
                          g_uri_get_fragment(parts));
  std::string text = uri;
  g_free(uri);
  return text;
}

std::string with_name_parameter(GUri* uri, std::string_view name) {
  const char* query = g_uri_get_query(uri);
  // No reserved characters are let through, so "a&b.pdf" becomes "a%26b.pdf" and cannot break the
  // query.
  gchar* escaped = g_uri_escape_string(std::string(name).c_str(), nullptr, FALSE);
  // The parameter follows any existing query: "t=1" becomes "t=1&download-name=<escaped>".
  const std::string named = (query ? std::string(query) + "&" : std::string()) + kNameParameter + "=" + escaped;
  g_free(escaped);
  return joined(g_uri_get_scheme(uri), g_uri_get_host(uri), g_uri_get_port(uri), uri, named.c_str());
}

std::string last_path_segment(GUri* uri) {
  gchar* base = g_path_get_basename(g_uri_get_path(uri));
  std::string name = base ? base : "";
  g_free(base);
  return is_plain_file_name(name) ? name : "";
}

}  // namespace

std::string download_file_name(std::string_view uri_text, std::string_view suggested) {
  const std::string owned(uri_text);
  // The query stays encoded so that name_parameter decodes it exactly once.
  GUri* uri = g_uri_parse(owned.c_str(), G_URI_FLAGS_ENCODED_QUERY, nullptr);
  std::optional<std::string> named = uri ? named_in_query(uri) : std::nullopt;
  std::string segment = uri && !named ? last_path_segment(uri) : "";
  if (uri) g_uri_unref(uri);
  if (named) return *named;
  if (!suggested.empty()) return std::string(suggested);
  return segment.empty() ? kUnnamed : segment;
}

std::string download_name_for_type(std::string_view media_type) {
  // Everything from the first ";" is dropped and the surrounding spaces are trimmed, so "
  // image/png ;x" looks up "image/png".
  std::string_view essence = media_type.substr(0, media_type.find(';'));
  while (!essence.empty() && g_ascii_isspace(essence.back())) essence.remove_suffix(1);
  while (!essence.empty() && g_ascii_isspace(essence.front())) essence.remove_prefix(1);
  const std::optional<std::string_view> extension = extension_for_mime_type(essence);
  // A type with no known extension, including an empty one, gives a bare "download".
  return extension ? std::string(kUnnamed) + "." + std::string(*extension) : kUnnamed;
}

bool names_download(const char* query) { return name_parameter(query).has_value(); }

std::optional<std::string> on_media_origin(std::string_view uri_text, std::string_view media_origin) {
  const std::optional<Url> url = parse_url(uri_text);
  const std::optional<Url> origin = parse_url(media_origin);
  if (!url || !origin) return std::nullopt;
  // A URL already on the origin is returned unchanged, text and all.
  if (url->same_origin(*origin)) return std::string(uri_text);
  // Only the media scheme is moved; a URL of any other origin gives none.
  if (url->scheme != kMediaScheme) return std::nullopt;
  GUri* uri = g_uri_parse(std::string(uri_text).c_str(), G_URI_FLAGS_ENCODED, nullptr);
  if (!uri) return std::nullopt;
  // The origin's scheme, host and port replace the URL's own, while the query is carried over
  // still encoded.
  std::string moved = joined(origin->scheme.c_str(), origin->host.c_str(), origin->port, uri, g_uri_get_query(uri));
  g_uri_unref(uri);
  return moved;
}

std::string as_download(std::string_view uri_text, std::string_view name) {
  const std::string owned(uri_text);
  GUri* uri = g_uri_parse(owned.c_str(), G_URI_FLAGS_ENCODED, nullptr);
  // A URL that GLib cannot parse is returned as it is.
  if (!uri) return owned;
  // An existing parameter, usable or not, is left alone, so a name is never added twice.
  std::string result = names_download(g_uri_get_query(uri)) ? owned : with_name_parameter(uri, name);
  g_uri_unref(uri);
  return result;
}

}  // namespace pelorin
