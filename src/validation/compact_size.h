#pragma once
// The length in bytes of a JSON value written compactly (no white space,
// members in ascending byte order of their names, non-ASCII as UTF-8), as the
// back end writes documents, measured without building the text.
#include <cstddef>

#include <nlohmann/json.hpp>

namespace pelorin {

std::size_t compact_json_size(const nlohmann::json& value);

}  // namespace pelorin
