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

}  // namespace pelorin
