#pragma once
// Reading a JSON file whose size is bounded before anything is parsed.
#include <cstddef>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "common/json_strict.h"
#include "common/result.h"
#include "store/regular_file.h"

namespace pelorin {

// Limit for the revision records current.json and previous.json.
inline constexpr std::size_t kRecordFileLimit = 32u * 1024 * 1024;
// Limit for every other JSON file read: settings, imported graph.json,
// transcripts, the backup's graph read back.
inline constexpr std::size_t kJsonFileLimit = 16u * 1024 * 1024;

// Reads at most limit + 1 bytes; more than `limit` fails with
// "JSON exceeds the metadata size limit.". The bytes must hold exactly one
// JSON value, optionally followed by white space (see parse_strict_json).
// Only regular files are read (see open_regular_file).
Result<nlohmann::json> read_json_limited(const std::filesystem::path& path, std::size_t limit);

// The same of a file already open.
Result<nlohmann::json> read_json_limited(const OpenRegularFile& file, std::size_t limit);

// The parsing half of read_json_limited, for JSON that is already in memory.
Result<nlohmann::json> parse_json_text(std::string_view text);

}  // namespace pelorin
