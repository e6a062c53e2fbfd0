// Times validate_graph against parsing the same document's text with
// nlohmann, for generated graphs of 1,000 and 10,000 nodes. The aim is that
// validating costs no more than parsing (ratio at most 1.0).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "validation/validate_graph.h"

namespace {

using nlohmann::json;
using Clock = std::chrono::steady_clock;

// Ids shaped like the page's: a prefix, a hyphen and a UUID.
std::string page_id(const char* prefix, std::size_t index) {
  // Builds "<prefix>-XXXXXXXX-4f1c-4a2b-9c3d-YYYYYYYYYYYY". The first group is `index *
  // 2654435761u` reduced modulo 0xffffffff, and the last group is `index` itself, so each prefix
  // and index pair gives a distinct id. For example, node 0 becomes
  // "node-00000000-4f1c-4a2b-9c3d-000000000000". The longest prefix here gives 46 characters,
  // within the 64-byte buffer.
  char text[64];
  std::snprintf(text, sizeof text, "%s-%08zx-4f1c-4a2b-9c3d-%012zx", prefix, index * 2654435761u % 0xffffffffu,
                index);
  return text;
}

// Nodes take their type as `i % 3`, so exactly these three ids, indices 0 to 2, must exist. They
// mix icon visuals and a plain size.
json node_types() {
  return json::array({
      {{"id", page_id("node-type", 0)}, {"label", "Person"}, {"color", "#336699"}, {"shape", "circle"},
       {"visual", {{"kind", "icon"}, {"name", "user"}}}},
      {{"id", page_id("node-type", 1)}, {"label", "Place"}, {"color", "#996633"}, {"shape", "square"}, {"size", 20}},
      {{"id", page_id("node-type", 2)}, {"label", "Event"}, {"color", "#669933"}, {"shape", "diamond"},
       {"visual", {{"kind", "icon"}, {"name", "calendar"}}}},
  });
}

// Edges take their type as `i % 2`, matching these two ids.
json edge_types() {
  return json::array({
      {{"id", page_id("edge-type", 0)}, {"label", "knows"}, {"color", "#222222"}, {"directed", false}},
      {{"id", page_id("edge-type", 1)}, {"label", "visited"}, {"color", "#444444"}, {"directed", true}},
  });
}

// Paths are grouped into folders of 100; attachment 250, for example, is stored at
// assets/files/2/photo-250.png.
json attachments(std::size_t count) {
  json list = json::array();
  for (std::size_t i = 0; i < count; ++i) {
    list.push_back({{"id", page_id("asset", i)},
                    {"path", "assets/files/" + std::to_string(i / 100) + "/photo-" + std::to_string(i) + ".png"},
                    {"name", "photo-" + std::to_string(i) + ".png"},
                    {"mime", "image/png"},
                    {"source", "Generated for the benchmark"},
                    {"description", "A photograph of the scene, number " + std::to_string(i)}});
  }
  return list;
}

// Even nodes link to asset `i / 2 % attachment_count`; node 6 links to asset 3. Every tenth node
// carries an appearance override, and revealAt cycles through 0 to 100.
json nodes(std::size_t count, std::size_t attachment_count) {
  json list = json::array();
  for (std::size_t i = 0; i < count; ++i) {
    json node = {{"id", page_id("node", i)},
                 {"typeId", page_id("node-type", i % 3)},
                 {"label", "Item " + std::to_string(i)},
                 {"notes", "Seen near the harbour on the evening of the third day."},
                 {"properties", json::object()},
                 {"attachmentIds", json::array()},
                 {"revealAt", static_cast<double>(i % 101)}};
    // With `attachment_count = node_count / 2`, `i / 2` is already below it for both sizes used:
    // at most 499 for 1,000 nodes. The modulo therefore leaves the index unchanged.
    if (i % 2 == 0) node["attachmentIds"].push_back(page_id("asset", i / 2 % attachment_count));
    if (i % 10 == 0) node["appearance"] = {{"size", 24}, {"color", "#aa0000"}};
    list.push_back(std::move(node));
  }
  return list;
}

// Two edges per node, with source `i % n` and target `(7i + 1) % n`. For n = 1000 and i = 1500,
// that is source 500 and target 501.
json edges(std::size_t node_count) {
  json list = json::array();
  for (std::size_t i = 0; i < 2 * node_count; ++i) {
    list.push_back({{"id", page_id("edge", i)},
                    {"sourceId", page_id("node", i % node_count)},
                    {"targetId", page_id("node", (i * 7 + 1) % node_count)},
                    {"typeId", page_id("edge-type", i % 2)},
                    {"status", "reported"},
                    {"notes", ""},
                    {"attachmentIds", json::array()}});
  }
  return list;
}

// One 2D position per node, keyed by the same ids as the nodes.
json layout(std::size_t node_count) {
  json points = json::array();
  for (std::size_t i = 0; i < node_count; ++i) {
    points.push_back({{"id", page_id("node", i)}, {"x", 1.5 * static_cast<double>(i)}, {"y", -0.25 * static_cast<double>(i)}});
  }
  return {{"mode", "2d"}, {"positions2d", points}, {"positions3d", json::array()}};
}

// The navigation steps point at node 0, asset 0 and edge 1, which exist for both sizes measured.
json generated_graph(std::size_t node_count) {
  std::size_t attachment_count = node_count / 2;
  return {{"schemaVersion", 1},
          {"graph", {{"id", page_id("graph", 0)}, {"title", "Benchmark"}, {"updatedAt", "2024-05-01T10:00:00.000Z"}}},
          {"nodeTypes", node_types()},
          {"edgeTypes", edge_types()},
          {"nodes", nodes(node_count, attachment_count)},
          {"edges", edges(node_count)},
          {"attachments", attachments(attachment_count)},
          {"layout", layout(node_count)},
          {"timeline", {{"duration", 30}, {"markers", json::array({{{"label", "Start"}, {"at", 0}}})}}},
          {"navigation",
           {{"steps", json::array({{{"kind", "graph"}},
                                   {{"kind", "node"}, {"id", page_id("node", 0)}, {"attachmentId", page_id("asset", 0)}},
                                   {{"kind", "edge"}, {"id", page_id("edge", 1)}}})}}}};
}

double milliseconds_of(const std::function<void()>& work) {
  auto start = Clock::now();
  work();
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Both fields start at 1e300, so the first round's times always replace them through std::min.
struct Timing {
  double parse = 1e300;
  double validate = 1e300;
};

// The fastest of several rounds of each, in milliseconds: the least disturbed
// ones. Parsing and validating alternate so that both see the same load.
Timing best_of_rounds(int rounds, const std::string& text) {
  // Each round validates the tree it has just parsed. The validation result is discarded here
  // because main checks validity before timing.
  Timing best;
  for (int i = 0; i < rounds; ++i) {
    json document;
    best.parse = std::min(best.parse, milliseconds_of([&] { document = json::parse(text); }));
    best.validate = std::min(best.validate, milliseconds_of([&] { (void)pelorin::validate_graph(document); }));
  }
  return best;
}

}  // namespace

// Columns are node count, size of the compact text, best parse time, best validate time, and
// validate divided by parse.
int main() {
  std::printf("%8s %10s %10s %12s %7s\n", "nodes", "text MiB", "parse ms", "validate ms", "ratio");
  for (std::size_t node_count : {1'000u, 10'000u}) {
    const std::string text = generated_graph(node_count).dump();
    // `validate_graph` reports a failure text, and an invalid generated graph stops the run before
    // anything is timed.
    if (auto failure = pelorin::validate_graph(json::parse(text))) {
      std::fprintf(stderr, "generated graph is invalid: %s\n", failure->c_str());
      return 1;
    }
    Timing best = best_of_rounds(15, text);
    std::printf("%8zu %10.2f %10.2f %12.2f %7.2f\n", node_count, static_cast<double>(text.size()) / (1 << 20),
                best.parse, best.validate, best.validate / best.parse);
  }
  return 0;
}
