#pragma once
// Where the main window's web view may go: the page itself, the media origin
// and built-in PDF documents, nothing else.
#include <string_view>

#include "shell/url.h"

namespace pelorin {

// The rules, in order: the `graph-asset` scheme; the whole media origin
// (scheme, 127.0.0.1 and its port, so no other loopback service); then, on
// the app origin only, "/" and "/index.html", and a built-in PDF document.
bool is_allowed_navigation(std::string_view url, const Url& media_origin);

// A document of the app origin shown in a frame: only a built-in PDF, never
// a page, so no frame runs at the page's origin.
bool is_allowed_frame_document(std::string_view url);

}  // namespace pelorin
