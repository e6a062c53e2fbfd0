/*
 * Turns a single "bytes=" Range value into a ByteWindow clipped to the file's end and to
 * kMediaWindow. parse_byte_range strips the unit and splits at the first dash. An empty first part
 * goes to suffix and anything else goes to from_start. Both read their numbers through
 * parse_position, cap the window with window_end, and let between turn the inclusive ends into a
 * start and a length. usable_range is a separate check on the raw header value before any parsing.
 */
#include "media/byte_range.h"

#include <algorithm>
#include <charconv>
#include <limits>

namespace pelorin {

namespace {

constexpr std::string_view kBytesUnit = "bytes=";

// A decimal u64 with an optional leading "+"; nothing else, no overflow.
std::optional<std::uint64_t> parse_position(std::string_view text) {
  // from_chars accepts no sign, so one "+" is stripped here; "+" alone or "++5" still fails below.
  if (text.starts_with('+')) text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  std::uint64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // A trailing character, as in "5x", leaves end short of the text and is refused; a value beyond
  // u64 fails with result_out_of_range.
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// The last position of a window that starts at `start`, without wrapping.
std::uint64_t window_end(std::uint64_t start) {
  constexpr std::uint64_t kLargest = std::numeric_limits<std::uint64_t>::max();
  // Saturates at the u64 maximum, since a start within kMediaWindow - 1 of it would otherwise wrap
  // to a small end.
  return start > kLargest - (kMediaWindow - 1) ? kLargest : start + (kMediaWindow - 1);
}

ByteWindow between(std::uint64_t first, std::uint64_t last) { return {first, last - first + 1}; }

// "S-" and "S-E".
std::optional<ByteWindow> from_start(std::string_view first, std::string_view second, std::uint64_t file_length) {
  const std::optional<std::uint64_t> start = parse_position(first);
  if (!start) return std::nullopt;
  // file_length is nonzero here because parse_byte_range checked it, so this cannot wrap.
  std::uint64_t last = file_length - 1;
  if (!second.empty()) {
    const std::optional<std::uint64_t> end = parse_position(second);
    if (!end) return std::nullopt;
    last = std::min(*end, last);
  }
  // Example, 100-byte file: "bytes=10-5" clamps last to 5, which is below start, so it is refused;
  // "bytes=10-500" gives last 99 and the window {10, 90}.
  if (*start >= file_length || last < *start) return std::nullopt;
  return between(*start, std::min(window_end(*start), last));
}

// "-N": the last N bytes.
std::optional<ByteWindow> suffix(std::string_view second, std::uint64_t file_length) {
  const std::optional<std::uint64_t> count = parse_position(second);
  if (!count || *count == 0) return std::nullopt;
  // Example: "-200" on a 100-byte file starts at 0 and gives {0, 100}; "-0" was already refused
  // above.
  const std::uint64_t start = *count > file_length ? 0 : file_length - *count;
  return between(start, std::min(window_end(start), file_length - 1));
}

}  // namespace

std::optional<std::string_view> usable_range(std::optional<std::string_view> value) {
  if (!value) return std::nullopt;
  const bool printable = std::all_of(value->begin(), value->end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte == '\t' || (byte >= 0x20 && byte <= 0x7E);
  });
  return printable ? value : std::nullopt;
}

std::optional<ByteWindow> parse_byte_range(std::string_view value, std::uint64_t file_length) {
  // An empty file satisfies no range, so every Range on it answers 416.
  if (file_length == 0 || !value.starts_with(kBytesUnit)) return std::nullopt;
  value.remove_prefix(kBytesUnit.size());
  // The split is at the first dash; a second dash left in the end part makes parse_position fail.
  const std::size_t dash = value.find('-');
  if (dash == std::string_view::npos) return std::nullopt;
  const std::string_view first = value.substr(0, dash);
  const std::string_view second = value.substr(dash + 1);
  return first.empty() ? suffix(second, file_length) : from_start(first, second, file_length);
}

}  // namespace pelorin
