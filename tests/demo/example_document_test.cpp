// The example document: its text form and the structure the start dialog,
// the restore and the presentation rely on.
#include <algorithm>
#include <map>
#include <regex>
#include <set>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "demo/builtin_demo.h"

namespace pelorin {
namespace {

using nlohmann::json;

// Parses a fresh copy of the embedded example for each test.
json example() { return json::parse(builtin_example_json()); }

// Answers long because std::count_if returns the iterator's difference type; callers compare it
// with int literals.
template <typename Predicate>
long count_if(const json& array, Predicate predicate) {
  return std::count_if(array.begin(), array.end(), predicate);
}

// Collects ids as strings; at throws on an element without an id, and repeated ids collapse into
// one entry.
std::set<std::string> ids_of(const json& array) {
  std::set<std::string> ids;
  for (const json& item : array) ids.insert(item.at("id").get<std::string>());
  return ids;
}

// Answers a pointer to the first element whose id equals id, or nullptr when none does; the
// pointer is valid only while array lives.
const json* find_by_id(const json& array, const std::string& id) {
  const auto found = std::find_if(array.begin(), array.end(), [&](const json& item) { return item.at("id") == id; });
  return found == array.end() ? nullptr : &*found;
}

TEST(ExampleDocument, IsWrittenWithTwoSpaceIndentationAndOneFinalLineBreak) {
  // Parsed keeping the order of members, the text is its own pretty form.
  const std::string_view text = builtin_example_json();
  // ordered_json keeps member order, so the dump matches only when the file uses two-space
  // indentation, the library's own escaping and exactly one trailing line break.
  EXPECT_TRUE(text == nlohmann::ordered_json::parse(text).dump(2) + "\n");
  // The size window catches a truncated or heavily grown document.
  EXPECT_GT(text.size(), 40'000u);
  EXPECT_LT(text.size(), 50'000u);
}

TEST(ExampleDocument, GraphHasACaseNameWithAUuidAndNoDates) {
  const json document = example();
  EXPECT_EQ(document.at("schemaVersion"), 1);
  const json& graph = document.at("graph");
  // A lowercase, hyphenated case name followed by a version-4 UUID: its third group starts with 4
  // and its fourth with 8, 9, a or b.
  EXPECT_TRUE(std::regex_match(graph.at("id").get<std::string>(),
                               std::regex("[a-z][a-z-]*-[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}")));
  // The shipped id must differ from the fixed id the library gives its copy.
  EXPECT_NE(graph.at("id"), "graph-builtin-lakeshore");
  EXPECT_TRUE(graph.at("title").is_string());
  EXPECT_TRUE(graph.at("description").is_string());
  EXPECT_FALSE(graph.contains("createdAt"));
  EXPECT_FALSE(graph.contains("updatedAt"));
  EXPECT_FALSE(document.contains("timeline"));
}

TEST(ExampleDocument, HasSixNodeTypesAndSixteenDirectedLinkTypes) {
  const json document = example();
  const json& node_types = document.at("nodeTypes");
  ASSERT_EQ(node_types.size(), 6u);
  // Three squares, two circles and one diamond account for all six types.
  EXPECT_EQ(count_if(node_types, [](const json& t) { return t.at("shape") == "square"; }), 3);
  EXPECT_EQ(count_if(node_types, [](const json& t) { return t.at("shape") == "circle"; }), 2);
  EXPECT_EQ(count_if(node_types, [](const json& t) { return t.at("shape") == "diamond"; }), 1);
  for (const json& type : node_types) {
    EXPECT_GE(type.at("size").get<int>(), 18);
    EXPECT_LE(type.at("size").get<int>(), 22);
    EXPECT_FALSE(type.contains("visual"));
  }
  const json& edge_types = document.at("edgeTypes");
  ASSERT_EQ(edge_types.size(), 16u);
  for (const json& type : edge_types) EXPECT_EQ(type.at("directed"), true) << type.at("id");
}

TEST(ExampleDocument, NodesAndLinksCarryTheirFixedMembers) {
  const json document = example();
  const json& nodes = document.at("nodes");
  ASSERT_EQ(nodes.size(), 24u);
  std::multiset<int> appearance_sizes;
  for (const json& node : nodes) {
    EXPECT_EQ(node.at("properties"), json::object());
    EXPECT_TRUE(node.at("notes").is_string());
    if (node.contains("appearance")) {
      EXPECT_EQ(node.at("appearance").size(), 1u);
      appearance_sizes.insert(node.at("appearance").at("size").get<int>());
    }
  }
  // Exactly two nodes carry an appearance, each holding only a size, one 25 and one 29.
  EXPECT_EQ(appearance_sizes, (std::multiset<int>{25, 29}));

  const json& edges = document.at("edges");
  ASSERT_EQ(edges.size(), 33u);
  for (const json& edge : edges) {
    EXPECT_TRUE(edge.at("status").is_string());
    EXPECT_FALSE(edge.at("status").get<std::string>().empty());
    EXPECT_EQ(edge.at("attachmentIds"), json::array());
  }
}

TEST(ExampleDocument, TwelveAttachmentsEachListedByExactlyOneNode) {
  const json document = example();
  const json& attachments = document.at("attachments");
  ASSERT_EQ(attachments.size(), 12u);
  // Counts how many nodes list each attachment id. Equality with a map of ones means every
  // attachment is listed once and no unknown id is listed.
  std::map<std::string, int> listings;
  int nodes_with_files = 0;
  for (const json& node : document.at("nodes")) {
    if (!node.at("attachmentIds").empty()) ++nodes_with_files;
    for (const json& id : node.at("attachmentIds")) ++listings[id.get<std::string>()];
  }
  // Twelve attachments are spread over nine nodes, so some nodes list more than one.
  EXPECT_EQ(nodes_with_files, 9);
  std::map<std::string, int> expected;
  for (const json& attachment : attachments) expected[attachment.at("id")] = 1;
  EXPECT_EQ(listings, expected);
}

TEST(ExampleDocument, AttachmentsLieInTheFolderOfTheirKind) {
  // Both image types share one folder; the other three kinds each have their own.
  const std::map<std::string, std::string> folder_of_mime = {
      {"image/jpeg", "assets/images/"},    {"image/gif", "assets/images/"},  {"application/pdf", "assets/documents/"},
      {"audio/mpeg", "assets/audio/"}, {"video/mp4", "assets/video/"},
  };
  const json document = example();
  std::map<std::string, int> mimes;
  for (const json& attachment : document.at("attachments")) {
    const std::string path = attachment.at("path");
    const std::string mime = attachment.at("mime");
    SCOPED_TRACE(path);
    ++mimes[mime];
    ASSERT_TRUE(folder_of_mime.contains(mime));
    EXPECT_TRUE(path.starts_with(folder_of_mime.at(mime)));
    EXPECT_GE(path.size(), 35u);
    EXPECT_LE(path.size(), 60u);
    // The path must be assets, one lowercase folder and a file name of letters, digits, dots,
    // underscores or hyphens, with no further slashes.
    EXPECT_TRUE(std::regex_match(path, std::regex("assets/[a-z]+/[A-Za-z0-9._-]+")));
    EXPECT_TRUE(attachment.at("name").is_string());
    EXPECT_TRUE(attachment.at("source").is_string());
    EXPECT_TRUE(attachment.at("description").is_string());
    EXPECT_FALSE(attachment.contains("transcriptId"));
  }
  // 5 + 1 + 3 + 2 + 1 = 12, the full attachment count.
  const std::map<std::string, int> expected = {
      {"image/jpeg", 5}, {"image/gif", 1}, {"application/pdf", 3}, {"audio/mpeg", 2}, {"video/mp4", 1},
  };
  EXPECT_EQ(mimes, expected);
}

TEST(ExampleDocument, LayoutPlacesEveryNodeOnceInTwoDimensions) {
  const json document = example();
  const json& layout = document.at("layout");
  EXPECT_EQ(layout.at("mode"), "2d");
  EXPECT_EQ(layout.at("positions3d"), json::array());
  const json& points = layout.at("positions2d");
  EXPECT_EQ(points.size(), 24u);
  // Equal id sets plus a count of 24 on both sides mean one position per node.
  EXPECT_EQ(ids_of(points), ids_of(document.at("nodes")));
}

TEST(ExampleDocument, NavigationInterleavesNodeLinkAndGraphSteps) {
  const json document = example();
  const json& steps = document.at("navigation").at("steps");
  // The 32 steps split into 16 node, 7 edge and 9 graph steps; file steps are node steps that also
  // name an attachment.
  ASSERT_EQ(steps.size(), 32u);
  int node_steps = 0, file_steps = 0, edge_steps = 0, graph_steps = 0, onward_steps = 0;
  for (const json& step : steps) {
    const std::string kind = step.at("kind");
    if (kind == "graph") {
      ++graph_steps;
      // A step without autoAdvance counts as not advancing.
      if (step.value("autoAdvance", false)) ++onward_steps;
      EXPECT_FALSE(step.contains("id"));
    } else if (kind == "node") {
      ++node_steps;
      const json* node = find_by_id(document.at("nodes"), step.at("id"));
      ASSERT_NE(node, nullptr) << step;
      if (step.contains("attachmentId")) {
        ++file_steps;
        const json& listed = node->at("attachmentIds");
        // A file step must show an attachment that its own node lists.
        EXPECT_NE(std::find(listed.begin(), listed.end(), step.at("attachmentId")), listed.end()) << step;
      }
    } else {
      // Any kind other than graph or node must be edge; an unknown kind stops the test here.
      ASSERT_EQ(kind, "edge");
      ++edge_steps;
      EXPECT_NE(find_by_id(document.at("edges"), step.at("id")), nullptr) << step;
    }
  }
  EXPECT_EQ(node_steps, 16);
  EXPECT_EQ(file_steps, 9);
  EXPECT_EQ(edge_steps, 7);
  EXPECT_EQ(graph_steps, 9);
  EXPECT_EQ(onward_steps, 7);
  // Interleaved: the presentation never runs through one kind in a block.
  for (std::size_t i = 0; i + 4 < steps.size(); ++i) {
    // Compares steps i+1 to i+4 with step i, so five steps of one kind in a row fail. The loop
    // bound i + 4 < size keeps the window inside the array: with 32 steps the last i is 27, which
    // checks steps 28 to 31.
    const bool same_kind = std::all_of(steps.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                                       steps.begin() + static_cast<std::ptrdiff_t>(i) + 5,
                                       [&](const json& step) { return step.at("kind") == steps[i].at("kind"); });
    EXPECT_FALSE(same_kind) << "five steps of one kind from step " << i;
  }
}

}  // namespace
}  // namespace pelorin
