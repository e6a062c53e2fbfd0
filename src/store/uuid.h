#pragma once
// Random identifiers: stored object names, session ids, tokens, recovery
// folder suffixes.
#include <string>

namespace pelorin {

// A random version-4 UUID as 36 characters: lower-case hex digits in groups
// of 8, 4, 4, 4 and 12 joined by hyphens.
std::string new_uuid_v4();

}  // namespace pelorin
