/*
 * Picks the name a download is offered under from its URL: a plain "download-name" query value
 * first, then the web view's suggestion, then the last segment of the URL's path, else "download".
 * The URL is parsed once with GLib, the query and path helpers read from that one parse, and every
 * name taken from the URL passes the same plain-name test before it is used.
 */
#include "shell/download_name.h"

#include <glib.h>

#include <algorithm>
#include <optional>

namespace pelorin {

namespace {

constexpr const char* kNameParameter = "download-name";

// One file name in a folder: valid text, no separator or control character,
// and neither "." nor "..".
bool is_plain_file_name(std::string_view name) {
  if (name.empty() || name == "." || name == ".." || !g_utf8_validate(name.data(), name.size(), nullptr)) return false;
  return std::none_of(name.begin(), name.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return c == '/' || byte < 0x20 || byte == 0x7f;
  });
}

std::optional<std::string> named_in_query(GUri* uri) {
  const char* query = g_uri_get_query(uri);
  if (!query) return std::nullopt;
  // The query was kept encoded at parse time, so values are percent-decoded only here, and an
  // escaped "%26" inside a name never splits it into two parameters.
  GHashTable* params = g_uri_parse_params(query, -1, "&", G_URI_PARAMS_NONE, nullptr);
  if (!params) return std::nullopt;
  std::optional<std::string> name;
  if (const auto* value = static_cast<const char*>(g_hash_table_lookup(params, kNameParameter))) {
    // A value that fails the test leaves the result empty, so the caller falls back to the
    // suggestion.
    if (is_plain_file_name(value)) name = value;
  }
  g_hash_table_unref(params);
  return name;
}

std::string last_path_segment(GUri* uri) {
  // g_path_get_basename drops trailing separators ("/a/b/" gives "b"), but it gives "/" for a bare
  // "/" and "." for an empty path, and the test below rejects both.
  gchar* base = g_path_get_basename(g_uri_get_path(uri));
  std::string name = base ? base : "";
  g_free(base);
  return is_plain_file_name(name) ? name : "";
}

}  // namespace

std::string download_file_name(std::string_view uri_text, std::string_view suggested) {
  const std::string owned(uri_text);
  GUri* uri = g_uri_parse(owned.c_str(), G_URI_FLAGS_ENCODED_QUERY, nullptr);
  std::optional<std::string> named = uri ? named_in_query(uri) : std::nullopt;
  // The segment is read only when the query names nothing, and before the URI is released below.
  std::string segment = uri && !named ? last_path_segment(uri) : "";
  if (uri) g_uri_unref(uri);
  if (named) return *named;
  // An empty suggestion counts as none, so the path segment is used next.
  if (!suggested.empty()) return std::string(suggested);
  return segment.empty() ? "download" : segment;
}

}  // namespace pelorin
