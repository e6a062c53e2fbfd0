#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "app/app_context.h"
#include "app/page_assets.h"
#include "demo/builtin_demo.h"

namespace pelorin {
namespace {

// The text of the page's element `<script id="demo-graph" ...>`, or nothing
// when the page has no such element.
std::optional<std::string_view> demo_graph_text(std::string_view html) {
  constexpr std::string_view open = "<script id=\"demo-graph\" type=\"application/json\">";
  const auto start = html.find(open);
  if (start == std::string_view::npos) return std::nullopt;
  const auto body = start + open.size();
  const auto end = html.find("</script>", body);
  if (end == std::string_view::npos) return std::nullopt;
  return html.substr(body, end - body);
}

// The page's own copy of the demonstration case and the one the back end
// stores on first start must be the same document, or the page would show a
// case the library does not hold.
TEST(DemoPage, TheServedPageCarriesTheBuiltinExampleDocument) {
  const AppContext context = build_app_context();
  const PageAssets assets(context.page_files, context.page_hashes, "http://127.0.0.1:43123");
  const auto index = assets.find("/index.html");
  ASSERT_TRUE(index);
  const std::string_view html(reinterpret_cast<const char*>(index->bytes.data()), index->bytes.size());

  const auto text = demo_graph_text(html);
  ASSERT_TRUE(text) << "no demo-graph element in the served index.html";
  const auto embedded = nlohmann::json::parse(*text, nullptr, false);
  ASSERT_FALSE(embedded.is_discarded()) << "the demo-graph element is not JSON";
  EXPECT_EQ(embedded, nlohmann::json::parse(builtin_example_json()));
  EXPECT_EQ(html.find("<script id=\"demo-graph\"", html.find("<script id=\"demo-graph\"") + 1), std::string_view::npos)
      << "the page carries two demo-graph elements";
}

}  // namespace
}  // namespace pelorin
