#pragma once
// Which attachments the presentation page may show in its PDF frame. The
// page frames a file by the type its attachment gives, but a browser that
// opens the page from disk or from a web server takes the file's kind from
// its name and its bytes: an HTML file given as a PDF would run its script
// in the frame and, served from the page's own server, reach the page.
#include <cstddef>
#include <nlohmann/json.hpp>
#include <string_view>

#include "common/result.h"
#include "store/project_library.h"

namespace pelorin {

// PDF readers accept a file with a little before its header, up to here.
inline constexpr std::size_t kPdfSignatureWindow = 1024;

// Whether "%PDF-" stands within the first kPdfSignatureWindow bytes.
bool holds_pdf_signature(std::string_view first_bytes);

// The snapshot's graph as the page shows it. An attachment given as
// "application/pdf" keeps that type only when its path ends in ".pdf" (in
// any letter case) and its stored file holds the PDF signature; any other is
// given as "application/octet-stream", which the page offers without a
// preview. The files themselves are exported unchanged. A stored file that
// cannot be found or read answers open_stored_attachment's or the file
// system's text.
Result<nlohmann::json> graph_for_presentation_page(const ExportSnapshot& snapshot);

}  // namespace pelorin
