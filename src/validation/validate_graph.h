#pragma once
// The back end's check of a graph document wherever one enters or leaves the
// library: the stored schema first, then the application rules (icons, size,
// unique ids, attachment paths and transcripts, references, layout,
// navigation). Only the first failure is reported.
#include <cstddef>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace pelorin {

// The largest compact JSON text of a graph document, in bytes.
inline constexpr std::size_t kMaxGraphDocumentBytes = 16 * 1024 * 1024;

// Nothing when `document` (any JSON value) is a valid graph document;
// otherwise the one message text of its first failure. Reads nothing else,
// changes nothing and takes no lock, so it may run on any thread at once.
std::optional<std::string> validate_graph(const nlohmann::json& document);

}  // namespace pelorin
