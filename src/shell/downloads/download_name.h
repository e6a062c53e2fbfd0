#pragma once
// The name a download is offered under in the save dialog. WebKit ignores
// the download attribute of a link to another origin, so the page names an
// attachment's copy in the URL's "download-name" query parameter, which the
// media server ignores. That name is used when it is one plain file name;
// otherwise the web view's suggestion, else the URL's last path segment.
#include <string>
#include <string_view>

namespace pelorin {

std::string download_file_name(std::string_view uri, std::string_view suggested);

// Whether `query`, a URL's query as sent (null for none), holds the
// "download-name" parameter: the request saves a copy of the file, so the
// media server sends all of it rather than a player's first window.
bool names_download(const char* query);

// `uri` asking for a copy of its file: a URL of the media origin (http or
// graph-asset) that names no download gets "download-name" = `name`; any
// other URL is left as it is.
std::string as_download(std::string_view uri, std::string_view name);

}  // namespace pelorin
