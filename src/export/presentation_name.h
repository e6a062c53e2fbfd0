#pragma once
// The presentation name names the ZIP's top folder and its page, so it must
// be one safe path part.
#include <cstddef>
#include <string_view>

namespace pelorin {

inline constexpr std::size_t kMaxPresentationNameBytes = 240;

// 1 to 240 bytes; no NUL, "/", ":" or "\"; not "." or ".."; not ending in a
// blank or a full stop. Every other character is accepted.
bool is_valid_presentation_name(std::string_view name);

}  // namespace pelorin
