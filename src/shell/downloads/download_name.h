#pragma once
// The name a download is offered under in the save dialog. WebKit ignores
// the download attribute of a link to another origin, so the page names an
// attachment's copy in the URL's "download-name" query parameter, which the
// media server ignores. That name is used when it is one plain file name;
// otherwise the web view's suggestion, else the URL's last path segment.
#include <optional>
#include <string>
#include <string_view>

namespace pelorin {

std::string download_file_name(std::string_view uri, std::string_view suggested);

// The name of a download of the page's own bytes (a data: or blob: URL,
// whose text says nothing a user could read): "download" with the usual
// extension of `media_type` ("image/png; q=1" gives "download.png"), alone
// for a type without one.
std::string download_name_for_type(std::string_view media_type);

// Whether `query`, a URL's query as sent (null for none), holds the
// "download-name" parameter: the request saves a copy of the file, so the
// media server sends all of it rather than a player's first window.
bool names_download(const char* query);

// `uri`, a URL of the media origin, asking for a copy of its file: one that
// names no download yet gets "download-name" = `name`.
std::string as_download(std::string_view uri, std::string_view name);

// `uri` as a URL of `media_origin` ("http://127.0.0.1:<port>"): a URL of
// that origin as it is; one of the media scheme, which serves the same files
// under the same paths but from which the web view downloads nothing, moved
// to the origin; none for any other URL.
std::optional<std::string> on_media_origin(std::string_view uri, std::string_view media_origin);

}  // namespace pelorin
