#pragma once
// The presentation's one HTML page: the viewer template with its title and
// its data filled in.
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace pelorin {

inline constexpr std::string_view kTitlePlaceholder = "__PRESENTATION_TITLE__";
inline constexpr std::string_view kDataPlaceholder = "__PRESENTATION_DATA__";

// "&", "<", ">", the double quote and the apostrophe as entities; nothing
// else changes.
std::string escape_html_text(std::string_view text);

// Compact JSON made safe inside a script element: every "<" and every raw
// U+2028 and U+2029 written as a \u escape, so the text stays the same JSON
// value and holds no "</script".
std::string escape_script_json(std::string_view json_text);

// The template with every title placeholder replaced by the escaped
// `graph.title` (empty unless a string) and every data placeholder by the
// escaped PresentationData {graph, transcripts}, in one pass from left to
// right: inserted text is never searched again.
std::string render_presentation_html(std::string_view template_text, const nlohmann::json& graph,
                                     const nlohmann::json& transcripts);

}  // namespace pelorin
