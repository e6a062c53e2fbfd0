/*
 * Builds the presentation's one HTML page by filling a template's two placeholders. The graph
 * title becomes HTML text with its markup characters as entities. The graph and its transcripts
 * become one compact JSON object, escaped so it can sit inside a script element.
 * render_presentation_html walks the template from left to right with next_placeholder, copying
 * the text between matches and appending each replacement, so a placeholder spelled inside a title
 * or the data is copied literally and never expanded.
 */
#include "export/presentation_page.h"

#include <utility>

#include "store/graph_fields.h"
#include "store/json_text.h"

namespace pelorin {
namespace {

constexpr std::string_view kLineSeparator = "\xE2\x80\xA8";       // U+2028 in UTF-8
constexpr std::string_view kParagraphSeparator = "\xE2\x80\xA9";  // U+2029 in UTF-8

// The earliest placeholder at or after `from`, the title's on a tie (they
// cannot overlap, but the rule is fixed).
std::pair<std::size_t, std::string_view> next_placeholder(std::string_view text, std::size_t from) {
  const std::size_t title = text.find(kTitlePlaceholder, from);
  const std::size_t data = text.find(kDataPlaceholder, from);
  // npos is the largest size_t, so a missing placeholder loses to a found one. When neither is
  // found, the title's npos is returned and the render loop ends.
  if (title <= data) return {title, kTitlePlaceholder};
  return {data, kDataPlaceholder};
}

}  // namespace

std::string escape_html_text(std::string_view text) {
  std::string escaped;
  escaped.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&': escaped += "&amp;"; break;
      case '<': escaped += "&lt;"; break;
      case '>': escaped += "&gt;"; break;
      case '"': escaped += "&quot;"; break;
      case '\'': escaped += "&#39;"; break;
      default: escaped += c;
    }
  }
  return escaped;
}

std::string escape_script_json(std::string_view json_text) {
  std::string escaped;
  escaped.reserve(json_text.size());
  // Scans byte by byte; the two separators are matched as whole three-byte UTF-8 sequences, so no
  // other multibyte character changes.
  for (std::size_t i = 0; i < json_text.size(); ++i) {
    const std::string_view rest = json_text.substr(i);
    if (rest.front() == '<') {
      escaped += "\\u003c";
    } else if (rest.starts_with(kLineSeparator)) {
      escaped += "\\u2028";
      // Skips the sequence's remaining bytes: size 3 minus 1 here, and the loop's ++i covers the
      // last one.
      i += kLineSeparator.size() - 1;
    } else if (rest.starts_with(kParagraphSeparator)) {
      escaped += "\\u2029";
      i += kParagraphSeparator.size() - 1;
    } else {
      escaped += rest.front();
    }
  }
  return escaped;
}

std::string render_presentation_html(std::string_view template_text, const nlohmann::json& graph,
                                     const nlohmann::json& transcripts) {
  const std::string title = escape_html_text(string_member(graph_header_of(graph), "title"));
  // The two keys already stand in ascending order; the graph is not copied.
  const std::string data =
      escape_script_json(OrderedObjectText().add("graph", graph).add("transcripts", transcripts).finish());
  std::string page;
  // Reserves for one insertion of each value; a template with more placeholders only makes the
  // string grow.
  page.reserve(template_text.size() + title.size() + data.size());
  std::size_t position = 0;
  for (;;) {
    const auto [found, placeholder] = next_placeholder(template_text, position);
    if (found == std::string_view::npos) break;
    page.append(template_text.substr(position, found - position));
    page += placeholder == kTitlePlaceholder ? title : data;
    // Resumes after the placeholder in the template, not in `page`, so inserted text is never
    // scanned again.
    position = found + placeholder.size();
  }
  page.append(template_text.substr(position));
  return page;
}

}  // namespace pelorin
