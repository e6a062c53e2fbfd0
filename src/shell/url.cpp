/*
 * Parses an absolute URL with GLib and lower-cases its scheme and host. SCHEME_NORMALIZE makes a
 * scheme's default port read as -1, and ENCODED leaves the path's percent escapes as written.
 */
#include "shell/url.h"

#include <glib.h>

namespace pelorin {

std::optional<Url> parse_url(std::string_view text) {
  const std::string owned(text);
  GUri* uri = g_uri_parse(owned.c_str(), static_cast<GUriFlags>(G_URI_FLAGS_ENCODED | G_URI_FLAGS_SCHEME_NORMALIZE),
                          nullptr);
  if (!uri) return std::nullopt;
  Url url;
  gchar* scheme = g_ascii_strdown(g_uri_get_scheme(uri), -1);
  url.scheme = scheme;
  g_free(scheme);
  if (const char* host = g_uri_get_host(uri)) {
    gchar* lower = g_ascii_strdown(host, -1);
    url.host = lower;
    g_free(lower);
  }
  url.port = g_uri_get_port(uri);
  url.path = g_uri_get_path(uri);
  g_uri_unref(uri);
  return url;
}

}  // namespace pelorin
