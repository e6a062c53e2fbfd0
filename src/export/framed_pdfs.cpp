/*
 * Rewrites a copy of the snapshot graph for the presentation page. Each attachment given as a PDF
 * is downgraded unless both its name and its stored bytes agree with that type. The byte check
 * reads only the first kPdfSignatureWindow bytes of the stored file.
 */
#include "export/framed_pdfs.h"

#include <algorithm>
#include <string>

#include "export/listed_attachments.h"
#include "store/graph_fields.h"
#include "store/regular_file.h"

namespace pelorin {
namespace {

constexpr std::string_view kPdfMime = "application/pdf";
constexpr std::string_view kUnpreviewedMime = "application/octet-stream";

bool has_pdf_extension(std::string_view path) {
  constexpr std::string_view extension = ".pdf";
  if (path.size() < extension.size()) return false;
  const std::string_view tail = path.substr(path.size() - extension.size());
  // Only ASCII A–Z in the path is lowered, so ".PDF" and ".Pdf" match the lowercase pattern.
  return std::equal(tail.begin(), tail.end(), extension.begin(),
                    [](char a, char b) { return (a >= 'A' && a <= 'Z' ? a - 'A' + 'a' : a) == b; });
}

Result<bool> may_be_framed(const ExportSnapshot& snapshot, const nlohmann::json& attachment) {
  // A wrong extension settles the case without opening the file.
  if (!has_pdf_extension(string_member(attachment, "path"))) return false;
  Result<OpenRegularFile> file = open_stored_attachment(snapshot, string_member(attachment, "id"));
  if (!file) return failure(file.error());
  Result<std::string> head = read_file_head(*file, kPdfSignatureWindow);
  if (!head) return failure(head.error());
  return holds_pdf_signature(*head);
}

}  // namespace

bool holds_pdf_signature(std::string_view first_bytes) {
  // substr caps the search: "%PDF-" starting at byte 1019 still counts because it ends at byte
  // 1023, but one starting at byte 1020 is cut off.
  return first_bytes.substr(0, kPdfSignatureWindow).find("%PDF-") != std::string_view::npos;
}

Result<nlohmann::json> graph_for_presentation_page(const ExportSnapshot& snapshot) {
  nlohmann::json graph = snapshot.graph;
  // Without an attachments array, the graph is returned unchanged.
  if (!graph.contains("attachments") || !graph["attachments"].is_array()) return graph;
  for (nlohmann::json& attachment : graph["attachments"]) {
    // Only an exact "application/pdf" is checked; every other type is kept as given.
    if (string_member(attachment, "mime") != kPdfMime) continue;
    Result<bool> framed = may_be_framed(snapshot, attachment);
    // A stored file that cannot be opened or read fails the whole page instead of being
    // downgraded.
    if (!framed) return failure(framed.error());
    if (!*framed) attachment["mime"] = kUnpreviewedMime;
  }
  return graph;
}

}  // namespace pelorin
