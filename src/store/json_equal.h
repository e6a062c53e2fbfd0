#pragma once
// Deep equality of JSON values that also tells numbers apart by kind.
#include <nlohmann/json.hpp>

namespace pelorin {

// Equal JSON types at every place, equal texts and booleans, arrays of equal
// length with equal elements in order, objects with the same member names
// and equal values, numbers equal in kind and value. Unlike nlohmann's
// operator==, 1 and 1.0 differ; integers stored as signed or unsigned are
// one kind, compared by value.
bool json_strictly_equal(const nlohmann::json& a, const nlohmann::json& b);

}  // namespace pelorin
