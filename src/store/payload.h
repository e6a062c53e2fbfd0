#pragma once
// The JSON answers that carry an open project and its attachments to the
// page. Their key order is fixed, unlike the sorted keys of stored values.
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace pelorin {

// One attachment of the open project as the page sees it.
struct AssetRecord {
  std::string token;
  std::string session;
  std::string path;  // empty for a freshly picked file
  std::string name;
  std::string mime;
  std::uint64_t size = 0;
};

struct ProjectPayload {
  nlohmann::json graph;
  std::uint64_t revision = 0;
  std::string session;
  std::vector<AssetRecord> assets;  // in the order of graph.attachments
  std::optional<std::string> recovery;  // only for an answer from a recovery
};

// Keys graph, revision, session, assets and, when present, recovery.
std::string project_payload_response(const ProjectPayload& payload);

// A JSON array of objects with keys token, session, path, name, mime, size.
std::string asset_record_list_response(const std::vector<AssetRecord>& assets);

}  // namespace pelorin
