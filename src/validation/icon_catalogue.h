#pragma once
// The catalogue of icon names a node visual may use, parsed once from the
// stored list on first use.
#include <set>
#include <string>
#include <string_view>

namespace pelorin {

const std::set<std::string, std::less<>>& icon_catalogue();

// Exact, case-sensitive membership.
bool is_known_icon(std::string_view name);

}  // namespace pelorin
