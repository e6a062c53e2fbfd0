/*
 * Builds on-disk projects for the library tests. small_graph makes a graph document, and
 * write_project stores it under the folder derived from its graph id, with one object per
 * attachment and a current.json record. LibraryTest opens a ProjectLibrary on its temporary root
 * before each test body runs. tree_bytes and bytes_text turn folder contents and embedded bytes
 * into strings, so tests can compare whole trees.
 */
#include "library_fixture.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "store/project_dir.h"
#include "store/record.h"
#include "store/uuid.h"

namespace pelorin::testing {

namespace fs = std::filesystem;
using nlohmann::json;

json small_graph(const std::string& graph_id, const std::vector<std::string>& attachment_ids,
                 const std::string& updated_at) {
  // The template holds a single node, n1, so every attachment id can be linked from it.
  json document = json::parse(R"({
    "schemaVersion": 1,
    "graph": {"title": "Harbour case"},
    "nodeTypes": [{"id": "person", "label": "Person", "color": "#336699", "shape": "circle"}],
    "edgeTypes": [{"id": "met", "label": "met", "color": "#000000", "directed": true}],
    "nodes": [{"id": "n1", "typeId": "person", "label": "Ada", "notes": "", "properties": {},
               "attachmentIds": []}],
    "edges": [],
    "attachments": []
  })");
  document["graph"]["id"] = graph_id;
  // An empty updated_at leaves updatedAt out entirely, which is how the listing tests get an
  // undated project.
  if (!updated_at.empty()) document["graph"]["updatedAt"] = updated_at;
  for (const std::string& id : attachment_ids) {
    document["attachments"].push_back({{"id", id},
                                       {"path", "assets/files/" + id + ".bin"},
                                       {"name", id + ".bin"},
                                       {"mime", "application/octet-stream"},
                                       {"source", "test"}});
    // Each attachment is both listed under attachments and referenced from node n1.
    document["nodes"][0]["attachmentIds"].push_back(id);
  }
  return document;
}

Record write_project(const fs::path& root, const json& graph, std::uint64_t revision) {
  // The folder comes from the same project_dir_path the library uses, so the library finds the
  // project by its graph id.
  const fs::path folder = project_dir_path(root, graph["graph"]["id"].get<std::string>());
  fs::create_directories(folder / "objects");
  Record record{revision, graph, {}};
  for (const json& attachment : graph["attachments"]) {
    const std::string id = attachment["id"].get<std::string>();
    // Stored names are fresh uuids, not attachment ids; record.files maps each id to its path,
    // e.g. a1 -> objects/<uuid>.
    const std::string stored = "objects/" + new_uuid_v4();
    write_text(folder / stored, "bytes of " + id);
    record.files[id] = stored;
  }
  // Throwing stops a fixture from continuing on a project without a record.
  if (!write_record_atomic(folder / "current.json", record)) throw std::runtime_error("cannot write record");
  return record;
}

std::string bytes_text(std::span<const unsigned char> bytes) {
  return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

std::map<std::string, std::string> tree_bytes(const fs::path& folder) {
  std::map<std::string, std::string> files;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
    // Only regular files are kept, keyed by relative path, so empty folders don't affect a
    // before/after comparison.
    if (entry.is_regular_file()) files[fs::relative(entry.path(), folder).string()] = read_text(entry.path());
  }
  return files;
}

LibraryTest::LibraryTest() {
  Result<ProjectLibrary> opened = open_project_library(root_);
  // A failed open throws from the constructor, which fails the test before its body runs.
  if (!opened) throw std::runtime_error(opened.error());
  library_ = std::move(*opened);
}

fs::path LibraryTest::project_folder(const std::string& graph_id) const {
  return project_dir_path(root_, graph_id);
}

}  // namespace pelorin::testing
