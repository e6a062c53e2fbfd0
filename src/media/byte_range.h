#pragma once
// The byte windows a media answer carries, and the one Range form it accepts:
// a single "bytes=" range. Lists, white space and other units are refused.
#include <cstdint>
#include <optional>
#include <string_view>

namespace pelorin {

// Largest body of a range answer, and of the first answer for audio or video
// without a range, so memory per request stays bounded.
inline constexpr std::uint64_t kMediaWindow = 1'048'576;

// `length` bytes from `start`.
struct ByteWindow {
  std::uint64_t start = 0;
  std::uint64_t length = 0;

  bool operator==(const ByteWindow&) const = default;
};

// A Range value counts only when every byte is a TAB or printable ASCII;
// anything else is treated as no Range at all.
std::optional<std::string_view> usable_range(std::optional<std::string_view> value);

// The window that `value` ("bytes=S-", "bytes=S-E" or "bytes=-N", numbers
// with an optional "+") asks for in a file of `file_length` bytes, at most
// kMediaWindow long; none when it cannot be served (an answer of 416).
std::optional<ByteWindow> parse_byte_range(std::string_view value, std::uint64_t file_length);

}  // namespace pelorin
