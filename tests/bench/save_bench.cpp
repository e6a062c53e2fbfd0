// Times saving a graph document of about 10 MiB into an open project
// (validation, previous.json and current.json each written through a
// temporary file with fsync, rename and a flush of the folder) against the
// floor of writing the same record bytes twice the same durable way. The
// aim is a ratio of at most 2.
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "store/atomic_write.h"
#include "store/project_library.h"
#include "store/record.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using Clock = std::chrono::steady_clock;

constexpr std::size_t kNodes = 12'000;
constexpr std::size_t kAttachments = 40;
constexpr int kRounds = 9;

std::string numbered(const char* prefix, std::size_t index) { return prefix + std::to_string(index); }

// Nodes with notes of a few hundred bytes, a link per node, one position per
// node and a few attachments: about 10 MiB of compact JSON.
json benchmark_graph() {
  json document = {{"schemaVersion", 1},
                   {"graph", {{"id", "graph-save-bench"}, {"title", "Save benchmark"}}},
                   {"nodeTypes", {{{"id", "t"}, {"label", "Thing"}, {"color", "#336699"}, {"shape", "circle"}}}},
                   {"edgeTypes", {{{"id", "e"}, {"label", "links"}, {"color", "#000000"}, {"directed", true}}}},
                   {"nodes", json::array()},
                   {"edges", json::array()},
                   {"attachments", json::array()},
                   {"layout", {{"mode", "2d"}, {"positions2d", json::array()}, {"positions3d", json::array()}}}};
  const std::string notes(560, 'n');
  for (std::size_t i = 0; i < kNodes; ++i) {
    document["nodes"].push_back({{"id", numbered("node-", i)}, {"typeId", "t"}, {"label", numbered("Item ", i)},
                                 {"notes", notes}, {"properties", json::object()}, {"attachmentIds", json::array()}});
    document["edges"].push_back({{"id", numbered("edge-", i)}, {"typeId", "e"}, {"sourceId", numbered("node-", i)},
                                 {"targetId", numbered("node-", (i + 1) % kNodes)}, {"status", "reported"}, {"notes", ""},
                                 {"attachmentIds", json::array()}});
    document["layout"]["positions2d"].push_back(
        {{"id", numbered("node-", i)}, {"x", static_cast<double>(i) * 1.5}, {"y", -0.25 * static_cast<double>(i)}});
  }
  for (std::size_t i = 0; i < kAttachments; ++i) {
    document["attachments"].push_back({{"id", numbered("file-", i)}, {"path", numbered("assets/f", i) + ".txt"},
                                       {"name", numbered("f", i) + ".txt"}, {"mime", "text/plain"},
                                       {"source", "bench"}});
    document["nodes"][i]["attachmentIds"].push_back(numbered("file-", i));
  }
  return document;
}

[[noreturn]] void fail(const std::string& what) {
  std::fprintf(stderr, "%s\n", what.c_str());
  std::exit(1);
}

template <typename T>
T need(pelorin::Result<T> result) {
  if (!result) fail(result.error());
  return std::move(*result);
}

// The opened project holding `graph` at revision 2, and the references of
// its attachments (picked files).
struct OpenProject {
  pelorin::ProjectPayload payload;
  pelorin::AttachmentReferences references;
};

OpenProject open_benchmark_project(pelorin::ProjectLibrary& library, const json& graph, const fs::path& scratch) {
  json empty = graph;
  empty["attachments"] = json::array();
  for (json& node : empty["nodes"]) node["attachmentIds"] = json::array();
  pelorin::ProjectPayload created = need(pelorin::save_project_revision(library, empty, {}, std::nullopt, std::nullopt));

  std::vector<fs::path> picks;
  for (std::size_t i = 0; i < kAttachments; ++i) {
    picks.push_back(scratch / numbered("f", i));
    if (!pelorin::write_file_atomic(picks.back(), "attachment text")) fail("cannot write a picked file");
  }
  std::vector<pelorin::AssetRecord> assets = need(pelorin::copy_picked_attachments(library, created.session, picks));
  pelorin::AttachmentReferences references;
  for (std::size_t i = 0; i < kAttachments; ++i) references[numbered("file-", i)] = assets[i].token;
  pelorin::ProjectPayload saved =
      need(pelorin::save_project_revision(library, graph, references, created.session, created.revision));
  return {std::move(saved), std::move(references)};
}

// Each measurement starts after a pause, so that work left running by the
// one before it (a save frees the former graph on a thread of its own) is
// never counted in it.
double milliseconds_of(const std::function<void()>& work) {
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  const auto start = Clock::now();
  work();
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int main() {
  char pattern[] = "/var/tmp/pelorin-save-bench-XXXXXX";
  if (::mkdtemp(pattern) == nullptr) fail("mkdtemp failed");
  const fs::path scratch = pattern;
  pelorin::ProjectLibrary library = need(pelorin::open_project_library(scratch / "library"));

  const json graph = benchmark_graph();
  OpenProject project = open_benchmark_project(library, graph, scratch);
  const std::string record_text = pelorin::record_to_json_text(library.session->record);
  const fs::path floor_folder = scratch / "floor";
  fs::create_directory(floor_folder);

  std::vector<double> saves;
  std::vector<double> floors;
  // The command layer parses each save's graph from the page's message.
  const std::string graph_text = graph.dump();
  for (int round = 0; round < kRounds; ++round) {
    json sent = json::parse(graph_text);
    // The former answer is released outside the timed call.
    const pelorin::ProjectPayload former = std::move(project.payload);
    saves.push_back(milliseconds_of([&] {
      project.payload = need(pelorin::save_project_revision(library, std::move(sent), project.references,
                                                             former.session, former.revision));
    }));
    floors.push_back(milliseconds_of([&] {
      for (const char* name : {"previous.json", "current.json"}) {
        if (!pelorin::write_file_atomic(floor_folder / name, record_text)) fail("floor write failed");
      }
    }));
  }
  const double save = median(saves);
  const double floor = median(floors);
  std::printf("record %.2f MiB, %d rounds (median)\n", static_cast<double>(record_text.size()) / (1 << 20), kRounds);
  std::printf("save   %8.2f ms\nfloor  %8.2f ms\nratio  %8.2f\n", save, floor, save / floor);
  std::error_code ignored;
  fs::remove_all(scratch, ignored);
  return 0;
}
