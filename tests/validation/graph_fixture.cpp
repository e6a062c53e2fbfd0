/*
 * Builds the shared test document and the helpers that the test files use to vary it. valid_graph
 * parses a new copy from a literal on each call, so callers may change it freely. with and without
 * take the document by value and return the edited copy, leaving the caller's document unchanged,
 * so one base value can feed many cases. expect_answers runs validate_graph on each Case and
 * compares the result with the expected message, where std::nullopt means the document passes.
 */
#include "graph_fixture.h"

#include <gtest/gtest.h>

#include "validation/validate_graph.h"

namespace pelorin::testing {

// The literal includes values that the tests depend on. n1 lists a-audio twice and the place type
// has an empty label, and both are accepted. n2 overrides its appearance with an image visual of
// width 512. a-audio names a-transcript through transcriptId. The navigation steps name n1 with
// a-audio, and e1.
nlohmann::json valid_graph() {
  return nlohmann::json::parse(R"({
    "schemaVersion": 1,
    "graph": {"id": "graph-1", "title": "Harbour case", "updatedAt": "2024-05-01T10:00:00.000Z"},
    "nodeTypes": [
      {"id": "person", "label": "Person", "color": "#336699", "shape": "circle", "size": 15,
       "visual": {"kind": "icon", "name": "user"}},
      {"id": "place", "label": "", "color": "#AABBCC", "shape": "square", "visual": {"kind": "shape"}}
    ],
    "edgeTypes": [{"id": "met", "label": "met", "color": "#000000", "directed": true}],
    "nodes": [
      {"id": "n1", "typeId": "person", "label": "Ada", "notes": "", "properties": {},
       "attachmentIds": ["a-audio", "a-audio"], "revealAt": 0},
      {"id": "n2", "typeId": "place", "label": "Quay", "notes": "north side", "properties": {"legacy": "x"},
       "attachmentIds": [], "revealAt": 100,
       "appearance": {"size": 36, "shape": "diamond", "color": "#112233",
                      "visual": {"kind": "image", "dataUrl": "data:image/png;base64,iVBORw0KGgo=",
                                 "width": 512, "height": 1}}}
    ],
    "edges": [
      {"id": "e1", "sourceId": "n1", "targetId": "n2", "typeId": "met", "status": "reported", "notes": "",
       "attachmentIds": ["a-photo"], "revealAt": 50}
    ],
    "attachments": [
      {"id": "a-audio", "path": "assets/audio/call.mp3", "name": "call.mp3", "mime": "audio/mpeg",
       "source": "Recorded by the harbour office", "transcriptId": "a-transcript"},
      {"id": "a-transcript", "path": "assets/audio/call.transcript.json", "name": "call.transcript.json",
       "mime": "application/json", "source": "Transcribed"},
      {"id": "a-photo", "path": "assets/img/quay.png", "name": "quay.png", "mime": "image/png",
       "source": "Photo", "description": "The quay", "caption": "Old caption"}
    ],
    "layout": {"mode": "2d",
               "positions2d": [{"id": "n1", "x": 0, "y": 0}, {"id": "n2", "x": 10.5, "y": -3}],
               "positions3d": [{"id": "n1", "x": 0, "y": 0, "z": 1e3}]},
    "timeline": {"duration": 30, "markers": [{"label": "Start", "at": 0}]},
    "navigation": {"steps": [
      {"kind": "graph", "autoAdvance": true},
      {"kind": "node", "id": "n1", "attachmentId": "a-audio"},
      {"kind": "edge", "id": "e1"}
    ]}
  })");
}

// Assigning through a json_pointer creates any missing members along the path and replaces an
// existing value. A final token of "-", or an index one past the end, appends to an array, as the
// "/nodes/-" and "/edgeTypes/1" cases do.
nlohmann::json with(nlohmann::json document, const std::string& pointer, nlohmann::json value) {
  document[nlohmann::json::json_pointer(pointer)] = std::move(value);
  return document;
}

nlohmann::json without(nlohmann::json document, const std::string& pointer) {
  nlohmann::json::json_pointer path(pointer);
  // The parent is resolved first so that the last token can be erased from it. "/nodes/0/label"
  // erases the key "label" from nodes[0], while an array parent needs the token as an index and
  // std::stoul throws on a non-numeric one.
  nlohmann::json& parent = document[path.parent_pointer()];
  if (parent.is_array()) parent.erase(std::stoul(path.back()));
  else parent.erase(path.back());
  return document;
}

void expect_answers(const std::vector<Case>& cases) {
  for (const auto& c : cases) {
    // SCOPED_TRACE adds the case name to any failure inside this iteration, and EXPECT_EQ lets the
    // remaining cases run after a mismatch.
    SCOPED_TRACE(c.name);
    EXPECT_EQ(validate_graph(c.document), c.expected);
  }
}

}  // namespace pelorin::testing
