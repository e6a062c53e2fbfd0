// The presentation page: escaping, the one-pass fill, the name rule and the
// invariants of the viewer template the build embeds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <nlohmann/json.hpp>
#include <regex>
#include <string>

#include "dist_desktop_files.h"
#include "embed/embedded_file.h"
#include "export/presentation_name.h"
#include "export/presentation_page.h"

namespace pelorin {
namespace {

using nlohmann::json;

// The title and the data placeholder, each once, with the data script directly before the viewer
// code.
constexpr std::string_view kTemplate =
    "<title>__PRESENTATION_TITLE__</title>\n"
    "<script id=\"presentation-data\" type=\"application/json\">__PRESENTATION_DATA__</script>"
    "<script id=\"viewer-code\"></script>\n";

// The page's title comes from graph.title here; the node list is empty.
json graph_titled(const json& title) {
  return {{"graph", {{"title", title}}}, {"nodes", json::array()}};
}

// The page lower-cased without the contents of its script and style
// elements: where an attribute or a meta element could stand.
std::string markup_outside_scripts_and_styles(std::string_view page) {
  std::string text(page);
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  std::string markup;
  std::size_t at = 0;
  for (;;) {
    // Both tags are searched for, and the earlier one is taken; npos is the largest value, so a
    // missing tag never wins.
    const std::size_t script = text.find("<script", at);
    const std::size_t style = text.find("<style", at);
    const std::size_t open = std::min(script, style);
    const std::size_t tag_end = open == std::string::npos ? open : text.find('>', open);
    const std::size_t close = tag_end == std::string::npos ? tag_end : text.find(open == script ? "</script" : "</style", tag_end);
    if (close == std::string::npos) return markup + text.substr(at);
    // Text up to the end of the opening tag is kept, and the scan resumes at the closing tag, so
    // "<a><script x>y</script><b>" becomes "<a><script x></script><b>".
    markup += text.substr(at, tag_end + 1 - at);
    at = close;
  }
}

std::string between(const std::string& page, std::string_view open, std::string_view close) {
  // Only the first `open` is used, and `close` is searched for after it.
  const std::size_t start = page.find(open) + open.size();
  return page.substr(start, page.find(close, start) - start);
}

TEST(PresentationPage, TitleIsEscapedForHtmlText) {
  const struct {
    json title;
    std::string shown;
  } cases[] = {
      {"Q&A <plan>", "Q&amp;A &lt;plan&gt;"},
      {"say \"hi\" it's", "say &quot;hi&quot; it&#39;s"},
      {"&amp;", "&amp;amp;"},
      {"", ""},
      {42, ""},
      {"__PRESENTATION_DATA__", "__PRESENTATION_DATA__"},
  };
  for (const auto& c : cases) {
    const std::string page = render_presentation_html(kTemplate, graph_titled(c.title), json::object());
    EXPECT_EQ(between(page, "<title>", "</title>"), c.shown) << c.title;
    EXPECT_NE(page.find("type=\"application/json\">{\"graph\":"), std::string::npos)
        << "a title holding a placeholder's text leaves the data filled";
  }
}

TEST(PresentationPage, DataCannotEndItsScriptElementAndReadsBackUnchanged) {
  json graph = graph_titled("Plan");
  graph["nodes"] = json::array({{{"notes", "</script><b>\xE2\x80\xA8line\xE2\x80\xA9para \u00e9"}}});
  const json transcripts = {{"asset-t", {{"words", json::array({"a<b"})}}}};
  const std::string page = render_presentation_html(kTemplate, graph, transcripts);
  const std::string data = between(page, "type=\"application/json\">", "</script>");
  // Every '<' in the data is written as an escape, so no closing script tag can appear in it.
  EXPECT_EQ(data.find('<'), std::string::npos);
  EXPECT_EQ(data.find("\xE2\x80\xA8"), std::string::npos);
  EXPECT_EQ(data.find("\xE2\x80\xA9"), std::string::npos);
  EXPECT_NE(data.find("\\u003c/script>"), std::string::npos);
  EXPECT_NE(data.find("\u00e9"), std::string::npos) << "other characters stay UTF-8";
  EXPECT_EQ(json::parse(data), (json{{"graph", graph}, {"transcripts", transcripts}}));
  EXPECT_TRUE(data.starts_with("{\"graph\":")) << "keys in ascending order";
}

// The title is the title placeholder's own text, so its slots show that text unchanged; a second
// pass would expand it again.
TEST(PresentationPage, EveryPlaceholderIsFilledOnceInOnePass) {
  const std::string page = render_presentation_html(
      "A__PRESENTATION_TITLE__B__PRESENTATION_DATA__C__PRESENTATION_TITLE__", graph_titled("__PRESENTATION_TITLE__"),
      json::object());
  const std::string data = R"({"graph":{"graph":{"title":"__PRESENTATION_TITLE__"},"nodes":[]},"transcripts":{}})";
  EXPECT_EQ(page, "A__PRESENTATION_TITLE__B" + data + "C__PRESENTATION_TITLE__");
  // A template without placeholders comes back exactly as given.
  EXPECT_EQ(render_presentation_html("no placeholders\n", graph_titled("x"), json::object()), "no placeholders\n");
}

TEST(PresentationName, Rules) {
  const struct {
    std::string name;
    bool valid;
  } cases[] = {
      {"Case - Presentation", true},
      {"a", true},
      {std::string(240, 'n'), true},
      {std::string(241, 'n'), false},
      {std::string(80, 'x') + std::string(80, 'y') + "\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9"
           "\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9"
           "\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9"
           "\u00e9",
       false},  // 241 bytes in UTF-8
      {"", false},
      {"a:b", false},
      {"a/b", false},
      {"a\\b", false},
      {std::string("a\0b", 3), false},
      {".", false},
      {"..", false},
      {"Case.", false},
      {"Case ", false},
      {" Case", true},
      {".Case", true},
      {"why? *<>|\"", true},
  };
  for (const auto& c : cases) EXPECT_EQ(is_valid_presentation_name(c.name), c.valid) << c.name;
}

TEST(ViewerTemplate, EmbeddedTemplateKeepsItsInvariants) {
  const EmbeddedFile* file = find_embedded(dist_desktop_files(), "viewer-template.html");
  ASSERT_NE(file, nullptr);
  const std::string text(file->text());
  ASSERT_FALSE(text.empty());
  EXPECT_EQ(text.back(), '\n');
  // Dumping with the strict handler throws on any invalid UTF-8 in the text.
  EXPECT_NO_THROW(json(text).dump(-1, ' ', false, json::error_handler_t::strict)) << "valid UTF-8";
  const auto count = [&](std::string_view needle) {
    std::size_t found = 0;
    // Searching again from one past each hit also counts overlapping occurrences.
    for (std::size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) ++found;
    return found;
  };
  EXPECT_EQ(count("__PRESENTATION_TITLE__"), 1u);
  EXPECT_EQ(count("__PRESENTATION_DATA__"), 1u);
  EXPECT_EQ(count("<title>__PRESENTATION_TITLE__</title>"), 1u);
  const std::string data_then_code =
      "<script id=\"presentation-data\" type=\"application/json\">__PRESENTATION_DATA__</script>";
  const std::size_t data = text.find(data_then_code);
  ASSERT_NE(data, std::string::npos);
  std::size_t after = data + data_then_code.size();
  while (after < text.size() && std::isspace(static_cast<unsigned char>(text[after]))) ++after;
  EXPECT_TRUE(std::string_view(text).substr(after).starts_with("<script id=\"viewer-code\""))
      << "the data directly before the viewer code";
  // Bundled code may hold the word "nonce" in its strings; the markup must
  // carry neither a nonce attribute nor a policy of its own.
  const std::string markup = markup_outside_scripts_and_styles(text);
  // The lower-cased title must survive, which shows the markup around the scripts was kept.
  EXPECT_NE(markup.find("<title>__presentation_title__</title>"), std::string::npos) << "the markup is read whole";
  EXPECT_FALSE(std::regex_search(markup, std::regex(R"(<meta[^>]*http-equiv\s*=\s*["']?content-security-policy)")));
  // A nonce attribute may end in whitespace, an equals sign or the tag's end, with or without a
  // slash.
  EXPECT_FALSE(std::regex_search(markup, std::regex(R"(<[a-z][^>]*\snonce(\s|=|/?>))")));
}

}  // namespace
}  // namespace pelorin
