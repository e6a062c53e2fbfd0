// The application rules of validate_graph after the schema, in their order,
// and the size limit.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "graph_fixture.h"
#include "validation/compact_size.h"
#include "validation/validate_graph.h"

namespace pelorin {
namespace {

using nlohmann::json;
using testing::expect_answers;
using testing::valid_graph;
using testing::with;
using testing::without;

json attachment(const std::string& id, const std::string& path, const std::string& mime = "image/png") {
  // Carries the members that every fixture attachment has (id, path, name, mime, source), with an
  // image MIME by default.
  return {{"id", id}, {"path", path}, {"name", "file"}, {"mime", mime}, {"source", "test"}};
}

// The fixture with its attachments replaced by files at `paths`.
json with_attachment_paths(const std::vector<std::string>& paths) {
  json g = valid_graph();
  json attachments = json::array();
  // The ids f0, f1 and so on are distinct, so the duplicate-id rule never fires on these cases.
  for (std::size_t i = 0; i < paths.size(); ++i) attachments.push_back(attachment("f" + std::to_string(i), paths[i]));
  g["attachments"] = attachments;
  // References to the removed attachment ids go too: node and edge attachmentIds, and the
  // navigation step's attachmentId. Otherwise the cases expected to pass would fail on a missing
  // item or presentation attachment.
  for (auto& node : g["nodes"]) node["attachmentIds"] = json::array();
  g["edges"][0]["attachmentIds"] = json::array();
  g["navigation"]["steps"][1].erase("attachmentId");
  return g;
}

// Icon names are checked against the catalogue after the schema. A name that fits the schema's
// pattern but is not listed gives "Unknown node icon." for node types and node appearances alike,
// while a capitalised name is refused earlier by the schema's oneOf.
TEST(ValidateGraph, IconsMustBeInTheCatalogue) {
  const json g = valid_graph();
  json unknown = {{"kind", "icon"}, {"name", "not-an-icon"}};
  expect_answers({
      {"node type visual", with(g, "/nodeTypes/0/visual", unknown), "Unknown node icon."},
      {"node appearance visual", with(g, "/nodes/1/appearance/visual", unknown), "Unknown node icon."},
      {"known icon on a node", with(g, "/nodes/1/appearance/visual", {{"kind", "icon"}, {"name", "zoom-in"}}),
       std::nullopt},
      {"capitalised name fails the schema's pattern first", with(g, "/nodeTypes/0/visual/name", "Activity"),
       R"(Invalid graph: {"kind":"icon","name":"Activity"} is not valid under any of the schemas listed in the 'oneOf' keyword)"},
  });
}

// The fixture padded through graph.description to exactly `bytes` of compact text.
json graph_of_compact_size(std::size_t bytes) {
  // The description is added empty first, so its key, quotes and comma are already counted.
  // Filling it with n 'd' characters then adds exactly n bytes: if the padded fixture measures S,
  // adding bytes - S characters gives bytes, so bytes must not be below S.
  json g = with(valid_graph(), "/graph/description", "");
  g["graph"]["description"] = std::string(bytes - compact_json_size(g), 'd');
  return g;
}

// compact_json_size must equal the length of dump() without indentation for every kind of value:
// escaped quotes, backslashes and control characters, non-ASCII text in keys and values, the
// largest unsigned 64-bit integer, -0.0, 1e-7 and 0.1, and empty containers. An empty object is 2
// bytes, and "plain" with its quotes is 7.
TEST(ValidateGraph, CompactSizeIsExactlyTheLengthOfTheCompactText) {
  json g = valid_graph();
  g["graph"]["title"] = "\u00e9t\u00e9 \"quoted\" \\ \n\u0001 \U0001F600";
  g["layout"]["positions2d"][1]["x"] = 0.1;
  g["extra"] = {{"empty object", json::object()}, {"empty array", json::array()}, {"flags", {true, false, nullptr}},
                {"numbers", {-12, 18446744073709551615u, 1e-7, -0.0, 12345.678}}, {"key \"\t\u00e9", "\u007f"}};
  EXPECT_EQ(compact_json_size(g), g.dump().size());
  EXPECT_EQ(compact_json_size(json::object()), 2u);
  EXPECT_EQ(compact_json_size(json("plain")), 7u);
}

// The limit is inclusive at 16,777,216 bytes. A document of exactly that size passes and one byte
// more fails. Re-parsing an indented dump shows that the parsed value is measured, not its source
// text.
TEST(ValidateGraph, SizeLimitIsSixteenMebibytesOfCompactText) {
  json at_limit = graph_of_compact_size(kMaxGraphDocumentBytes);
  ASSERT_EQ(at_limit.dump().size(), 16'777'216u);
  EXPECT_EQ(validate_graph(at_limit), std::nullopt);

  // White space of the text the document came from does not count.
  EXPECT_EQ(validate_graph(json::parse(at_limit.dump(2))), std::nullopt);

  EXPECT_EQ(validate_graph(graph_of_compact_size(kMaxGraphDocumentBytes + 1)),
            "Graph metadata exceeds the 16 MiB limit.");
}

// Ids must be unique only within each collection, and they compare case-sensitively. The first
// case breaks both nodeTypes and nodes and gets the nodeTypes message, so node types are checked
// first.
TEST(ValidateGraph, IdsAreUniquePerCollectionInCollectionOrder) {
  const json g = valid_graph();
  json duplicate_types = with(g, "/nodeTypes/1/id", "person");
  // A copy of n1 renamed "person": appending it adds a node whose id matches a node type but no
  // other node.
  json extra_node = with(g["nodes"][0], "/id", "person");
  expect_answers({
      {"node types before nodes", with(duplicate_types, "/nodes/1/id", "n1"), "Duplicate nodeTypes ID."},
      {"edge types", with(g, "/edgeTypes/1", g["edgeTypes"][0]), "Duplicate edgeTypes ID."},
      {"nodes", with(g, "/nodes/1/id", "n1"), "Duplicate nodes ID."},
      {"edges", with(g, "/edges/1", g["edges"][0]), "Duplicate edges ID."},
      {"attachments", with(g, "/attachments/2/id", "a-audio"), "Duplicate attachments ID."},
      {"a node may share an id with a node type", with(g, "/nodes/-", extra_node), std::nullopt},
      {"ids compare case-sensitively", with(g, "/nodes/-", with(extra_node, "/id", "N1")), std::nullopt},
  });
}

// These paths all fit the schema's path pattern, yet a device name, a part ending in a dot or a
// part of 256 bytes is refused here, while 255 bytes passes. The message names the path.
TEST(ValidateGraph, AttachmentPathsArePortable) {
  std::string part_255(255, 'p');
  expect_answers({
      {"device name", with_attachment_paths({"assets/Con.txt"}), "Attachment path is not portable: assets/Con.txt"},
      {"trailing dot", with_attachment_paths({"assets/a./b.png"}), "Attachment path is not portable: assets/a./b.png"},
      {"part of 256 bytes", with_attachment_paths({"assets/" + part_255 + "q"}),
       "Attachment path is not portable: assets/" + part_255 + "q"},
      {"part of 255 bytes", with_attachment_paths({"assets/" + part_255}), std::nullopt},
  });
}

// A collision message names the later of the two paths. In the last case the collision at the
// second path is reported, not the unportable third path.
TEST(ValidateGraph, AttachmentPathsMustNotCollide) {
  expect_answers({
      {"letter case", with_attachment_paths({"assets/photo.png", "assets/Photo.png"}),
       "Attachment paths collide: assets/Photo.png"},
      {"file on a folder", with_attachment_paths({"assets/x/y.png", "assets/x"}), "Attachment paths collide: assets/x"},
      {"folder on a file", with_attachment_paths({"assets/x", "assets/x/y.png"}),
       "Attachment paths collide: assets/x/y.png"},
      {"siblings", with_attachment_paths({"assets/img/a.png", "assets/img/b.png"}), std::nullopt},
      {"unportable before colliding", with_attachment_paths({"assets/a.png", "assets/A.png", "assets/nul"}),
       "Attachment paths collide: assets/A.png"},
  });
}

// A transcriptId may point forward or backward in the list and must name an existing attachment. A
// text/plain target or the audio attachment itself is refused as an invalid reference.
TEST(ValidateGraph, TranscriptReferences) {
  const json g = valid_graph();
  json self_reference = with(g, "/attachments/0/transcriptId", "a-audio");
  expect_answers({
      {"transcript listed after its audio", g, std::nullopt},
      {"transcript listed before its audio", with(with(g, "/attachments/0", g["attachments"][1]), "/attachments/1",
                                                   g["attachments"][0]),
       std::nullopt},
      {"missing transcript", with(g, "/attachments/0/transcriptId", "nothing"), "Missing transcript attachment."},
      {"transcript not JSON", with(g, "/attachments/1/mime", "text/plain"), "Invalid transcript reference."},
      {"transcript of itself", self_reference, "Invalid transcript reference."},
  });
  // A transcript target may not carry a transcriptId: with an audio MIME
  // (which the schema then demands) it is refused here, and a null one is no
  // id at all, so the schema refuses it first.
  json audio_pair = with(with(g, "/attachments/1/mime", "audio/wav"), "/attachments/1/transcriptId", "a-audio");
  expect_answers({
      {"target with a transcript of its own", audio_pair, "Invalid transcript reference."},
      {"target with a null transcriptId", with(g, "/attachments/1/transcriptId", nullptr),
       R"(Invalid graph: null is not of type "string")"},
  });
}

// Type ids must name a type of the matching kind, and endpoints must name nodes, not edges. Within
// an edge the type is checked before the endpoints. With a bad edge type and a bad node attachment
// the node message comes out, so nodes are checked before edges.
TEST(ValidateGraph, ItemReferences) {
  const json g = valid_graph();
  expect_answers({
      {"node typed with an edge type", with(g, "/nodes/0/typeId", "met"), "Missing item type."},
      {"edge typed with a node type", with(g, "/edges/0/typeId", "person"), "Missing item type."},
      {"edge ending at an edge", with(g, "/edges/0/targetId", "e1"), "Missing link endpoint."},
      {"edge starting nowhere", with(g, "/edges/0/sourceId", "nobody"), "Missing link endpoint."},
      {"type checked before endpoints", with(with(g, "/edges/0/typeId", "x"), "/edges/0/sourceId", "y"),
       "Missing item type."},
      {"node listing a missing file", with(g, "/nodes/1/attachmentIds/0", "nothing"), "Missing item attachment."},
      {"edge listing a missing file", with(g, "/edges/0/attachmentIds/0", "n1"), "Missing item attachment."},
      {"nodes before edges", with(with(g, "/edges/0/typeId", "x"), "/nodes/1/attachmentIds/0", "y"),
       "Missing item attachment."},
  });
}

TEST(ValidateGraph, LayoutPointsNameNodesOncePerArray) {
  const json g = valid_graph();
  // Within each of positions2d and positions3d a point must name a node, and no node may appear
  // twice. n1 appears once in each array of the fixture, and a layout that is absent or empty
  // passes.
  expect_answers({
      {"same node twice in 2d", with(g, "/layout/positions2d/1/id", "n1"), "Invalid layout node reference."},
      {"same node twice in 3d", with(g, "/layout/positions3d/1", g["layout"]["positions3d"][0]),
       "Invalid layout node reference."},
      {"point of an edge", with(g, "/layout/positions3d/0/id", "e1"), "Invalid layout node reference."},
      {"no layout", without(g, "/layout"), std::nullopt},
      {"empty arrays", with(with(g, "/layout/positions2d", json::array()), "/layout/positions3d", json::array()),
       std::nullopt},
  });
}

TEST(ValidateGraph, NavigationStepsNameItemsAndTheirFiles) {
  const json g = valid_graph();
  // A step's id must name an item of the step's kind, and its attachmentId must be among that
  // item's attachmentIds: a-photo is listed by e1 but not by n1. Steps of kind graph only, or no
  // navigation at all, pass.
  expect_answers({
      {"edge step naming a node", with(g, "/navigation/steps/2/id", "n1"), "Missing presentation target."},
      {"node step naming an edge", with(g, "/navigation/steps/1/id", "e1"), "Missing presentation target."},
      {"file not listed by the node", with(g, "/navigation/steps/1/attachmentId", "a-photo"),
       "Missing presentation attachment."},
      {"file listed by the edge", with(g, "/navigation/steps/2/attachmentId", "a-photo"), std::nullopt},
      {"graph steps only", with(g, "/navigation/steps", json::array({{{"kind", "graph"}}, {{"kind", "graph"}}})),
       std::nullopt},
      {"no navigation", without(g, "/navigation"), std::nullopt},
  });
}

TEST(ValidateGraph, AttachmentsAreCheckedBeforeItems) {
  // The document has two faults, a path with the device stem prn and a missing node type, and the
  // attachment message is given.
  json g = with(valid_graph(), "/attachments/2/path", "assets/img/prn.png");
  g = with(g, "/nodes/0/typeId", "missing");
  EXPECT_EQ(validate_graph(g), "Attachment path is not portable: assets/img/prn.png");
}

// Eight threads each validate one passing and one failing document 200 times from shared const
// inputs. Each thread counts only into its own slot of wrong, and every thread is joined before
// the slots are read. Any nonzero slot means some call gave a different answer from the
// single-threaded result.
TEST(ValidateGraph, GivesTheSameAnswersOnManyThreadsAtOnce) {
  const json valid = valid_graph();
  const json invalid = with(valid_graph(), "/graph/title", "\u00a0");
  std::vector<std::thread> threads;
  std::vector<int> wrong(8, 0);
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < 200; ++i) {
        wrong[t] += validate_graph(valid).has_value();
        wrong[t] += !validate_graph(invalid).has_value();
      }
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(wrong, std::vector<int>(8, 0));
}

}  // namespace
}  // namespace pelorin
