#pragma once
// The revision record stored in a project's current.json and previous.json.
#include <cstdint>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <string>

#include "common/result.h"

namespace pelorin {

struct Record {
  std::uint64_t revision = 0;
  nlohmann::json graph;
  // Attachment id to stored path ("objects/<uuid>"), in byte order of the ids.
  std::map<std::string, std::string> files;
};

// Compact JSON with exactly the keys revision, graph, files in that order.
std::string record_to_json_text(const Record& record);

// Accepts an object with the three keys in any order (other keys ignored)
// or an array [revision, graph, files]. Any other shape, a missing key, a
// revision that is not a non-negative integer of 64 bits or files that are
// not an object of strings fails with a reader error text.
Result<Record> record_from_json(const nlohmann::json& value);

// The record's text written into `fd` as it is produced; never held whole
// unless `copy` is given, which then receives the same text.
Status write_record_text(int fd, const Record& record, std::string* copy = nullptr);

Status write_record_atomic(const std::filesystem::path& target, const Record& record);

}  // namespace pelorin
