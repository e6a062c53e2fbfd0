/*
 * Tests how the app's pages are served. content_security_policy builds the policy from the media
 * origin and the inline script hashes, which script_hash_source and inline_script_texts produce.
 * PageAssets serves the page files and the built-in media, and build_app_context supplies the
 * files, their stored hashes and the window list.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/app_context.h"
#include "app/content_security_policy.h"
#include "app/inline_script_hashes.h"
#include "app/page_assets.h"
#include "demo/builtin_demo.h"

namespace pelorin {
namespace {

TEST(ContentSecurityPolicy, NamesTheMediaOriginAndThePageHashes) {
  // The hashes appear in script-src in the order they are given.
  const std::string_view hashes[] = {"'sha256-AAAA'", "'sha256-BBBB'"};
  EXPECT_EQ(content_security_policy("http://127.0.0.1:43123", hashes),
            "default-src 'self'; script-src 'self' 'sha256-AAAA' 'sha256-BBBB'; style-src 'self' 'unsafe-inline'; "
            "img-src 'self' data: blob: graph-asset: http://127.0.0.1:43123; "
            "media-src 'self' blob: graph-asset: http://127.0.0.1:43123; "
            "frame-src 'self' graph-asset: http://127.0.0.1:43123; connect-src ipc: ipc://localhost http://127.0.0.1:43123; "
            "object-src 'none'; base-uri 'none'; form-action 'none'");
  // With no hashes, script-src holds only 'self'. The first 42 characters are enough to show that.
  EXPECT_EQ(content_security_policy("http://127.0.0.1:1", {}).substr(0, 42),
            "default-src 'self'; script-src 'self'; sty");
}

TEST(InlineScriptHashes, HashesTheTextOfEveryScriptWithoutSource) {
  // The example of the CSP specification.
  EXPECT_EQ(script_hash_source("alert('Hello, world.');"), "'sha256-qznLcsROx4GACP2dm0UCKCzCG+HiZ1guq6ZZDob/Tng='");
  // Counted: the uppercase SCRIPT tag, the JSON data block and the script with data-src. Not
  // counted: any script with a src attribute, even one after a newline, and the "scripts" tag.
  const std::string html =
      "<script src=\"app.js\"></script><SCRIPT type=\"module\">one()</SCRIPT>"
      "<scripts>not a script</scripts><script id=\"data\" type=\"application/json\">{}</script>"
      "<script data-src=\"x\">two()</script><script\nsrc=x></script>";
  EXPECT_EQ(inline_script_texts(html), (std::vector<std::string_view>{"one()", "{}", "two()"}));
}

TEST(PageAssets, ServesThePageWithItsPolicyAndTheBuiltinMediaFromTheirOneCopy) {
  const AppContext context = build_app_context();
  const PageAssets assets(context.page_files, context.page_hashes, "http://127.0.0.1:43123");

  const auto root = assets.find("/");
  const auto index = assets.find("/index.html");
  ASSERT_TRUE(root && index);
  // "/" and "/index.html" are served from one buffer, not from two copies.
  EXPECT_EQ(root->bytes.data(), index->bytes.data());
  EXPECT_EQ(index->content_type, "text/html");
  // The HTML page carries the policy. The script file below does not.
  ASSERT_TRUE(index->content_security_policy);
  EXPECT_NE(index->content_security_policy->find("media-src 'self' blob: graph-asset: http://127.0.0.1:43123;"),
            std::string::npos);

  const auto script = assets.find("/app.js");
  ASSERT_TRUE(script);
  EXPECT_EQ(script->content_type, "text/javascript");
  EXPECT_FALSE(script->content_security_policy);

  ASSERT_FALSE(builtin_media_files().empty());
  for (const auto& media : builtin_media_files()) {
    const auto served = assets.find("/builtin/" + std::string(media.path));
    ASSERT_TRUE(served) << media.path;
    // Each built-in file is served from the same bytes as the embedded copy, with the same data
    // pointer and size.
    EXPECT_EQ(served->bytes.data(), media.bytes.data()) << media.path;
    EXPECT_EQ(served->bytes.size(), media.bytes.size()) << media.path;
  }

  // A bare folder, a path with "..", a path without a leading slash, and an empty path all find
  // nothing.
  for (const char* missing : {"/missing.js", "/builtin/", "/builtin/../index.html", "index.html", ""}) {
    EXPECT_FALSE(assets.find(missing)) << missing;
  }
}

TEST(PageAssets, EveryPageCarriesTheHashesOfItsOwnInlineScripts) {
  const AppContext context = build_app_context();
  for (const auto& file : context.page_files) {
    if (!file.path.ends_with(".html")) continue;
    std::vector<std::string> expected;
    // Recomputes each HTML file's inline script hashes and compares them, in order, with the
    // stored hashes for that path.
    for (auto text : inline_script_texts(file.text())) expected.push_back(script_hash_source(text));
    const auto hashes = script_hashes_of(context.page_hashes, file.path);
    EXPECT_EQ(std::vector<std::string>(hashes.begin(), hashes.end()), expected) << file.path;
  }
}

TEST(PageAssets, TheViewerTemplateHoldsBothPlaceholdersAndEndsInALineFeed) {
  const AppContext context = build_app_context();
  const EmbeddedFile* viewer = find_embedded(context.page_files, "viewer-template.html");
  ASSERT_TRUE(viewer);
  const std::string_view text = viewer->text();
  EXPECT_TRUE(text.ends_with("\n"));
  // Both placeholders must be present: the title text and the body of the presentation-data
  // script.
  EXPECT_NE(text.find("<title>__PRESENTATION_TITLE__</title>"), std::string_view::npos);
  const auto data = text.find(
      "<script id=\"presentation-data\" type=\"application/json\">__PRESENTATION_DATA__</script>");
  const auto code = text.find("<script id=\"viewer-code\">");
  ASSERT_NE(data, std::string_view::npos);
  ASSERT_NE(code, std::string_view::npos);
  // The presentation-data block must come before the viewer-code script.
  EXPECT_LT(data, code);
}

TEST(AppContext, HasTheOneWindowEntryMain) {
  const AppContext context = build_app_context();
  // The context holds exactly one window. It is not created at start, and it uses index.html with
  // these sizes and minimums.
  ASSERT_EQ(context.windows.size(), 1u);
  const WindowEntry& main = context.windows.front();
  EXPECT_EQ(main.label, "main");
  EXPECT_EQ(main.page, "index.html");
  EXPECT_EQ(main.title, "Pelorin Graph");
  EXPECT_EQ(main.width, 1440u);
  EXPECT_EQ(main.height, 900u);
  EXPECT_EQ(main.min_width, 900u);
  EXPECT_EQ(main.min_height, 640u);
  EXPECT_FALSE(main.create_at_start);
}

}  // namespace
}  // namespace pelorin
