/*
 * Tells from an answer's status and length headers whether a download carries a whole file, and
 * builds the reasons the page shows when it does not. A 206 goes through the Content-Range parse
 * and a 200 through Content-Length; fetched_file_length maps a status-less answer onto the 200
 * path; and cut_short compares the bytes actually written against the length found.
 */
#include "shell/downloads/download_check.h"

#include <libsoup/soup.h>

#include <charconv>

namespace pelorin {

namespace {

// A decimal number and nothing else.
std::optional<std::uint64_t> decimal(std::string_view text) {
  std::uint64_t value = 0;
  // from_chars takes no sign or leading spaces and reports result_out_of_range on overflow, so a
  // value too large for 64 bits is refused rather than wrapped.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The end check rejects trailing text: "12abc" stops parsing at "a" and gives none.
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

struct SentRange {
  std::uint64_t first;
  std::uint64_t last;
  std::uint64_t whole;
};

// "bytes <first>-<last>/<whole>"
std::optional<SentRange> sent_range(std::string_view value) {
  constexpr std::string_view kUnit = "bytes ";
  if (!value.starts_with(kUnit)) return std::nullopt;
  value.remove_prefix(kUnit.size());
  const std::size_t dash = value.find('-');
  const std::size_t slash = value.find('/');
  if (dash == std::string_view::npos || slash == std::string_view::npos || slash < dash) return std::nullopt;
  const auto first = decimal(value.substr(0, dash));
  const auto last = decimal(value.substr(dash + 1, slash - dash - 1));
  const auto whole = decimal(value.substr(slash + 1));
  // The last byte must lie below the whole length: "bytes 0-99/100" passes, while "bytes
  // 0-100/100" does not.
  if (!first || !last || !whole || *first > *last || *last >= *whole) return std::nullopt;
  return SentRange{*first, *last, *whole};
}

Result<std::uint64_t> whole_of_range(std::optional<std::string_view> content_range) {
  const std::optional<SentRange> range = content_range ? sent_range(*content_range) : std::nullopt;
  if (!range) return failure("only part of the file was sent");
  // For example, "bytes 10-99/100" fails with "only bytes 10-99 of 100 were sent"; only "bytes
  // 0-99/100" yields 100.
  if (range->first != 0 || range->last + 1 != range->whole) {
    return failure("only bytes " + std::to_string(range->first) + "-" + std::to_string(range->last) + " of " +
                   std::to_string(range->whole) + " were sent");
  }
  return range->whole;
}

}  // namespace

Result<std::uint64_t> whole_file_length(const DownloadAnswer& answer) {
  if (answer.status == SOUP_STATUS_PARTIAL_CONTENT) return whole_of_range(answer.content_range);
  if (answer.status != SOUP_STATUS_OK) return failure(not_sent_reason(answer.status));
  const std::optional<std::uint64_t> length = answer.content_length ? decimal(*answer.content_length) : std::nullopt;
  if (!length) return failure("the length of the file was not given");
  return *length;
}

Result<std::optional<std::uint64_t>> fetched_file_length(const DownloadAnswer& answer) {
  // Status 0 is an answer of a scheme without statuses, and is treated like a 200.
  const bool whole_file = answer.status == SOUP_STATUS_OK || answer.status == 0;
  // A length the head gives is held to as any download's is; a part of a
  // file or a refusal is no copy either way.
  if (whole_file && !answer.content_length) return std::optional<std::uint64_t>();
  Result<std::uint64_t> whole =
      whole_file_length(whole_file ? DownloadAnswer{SOUP_STATUS_OK, answer.content_length, std::nullopt} : answer);
  if (!whole) return Error{whole.error()};
  return std::optional<std::uint64_t>(*whole);
}

std::string not_sent_reason(unsigned status) {
  // For example, 404 gives "the file was not sent (404 Not Found)".
  return "the file was not sent (" + std::to_string(status) + " " + soup_status_get_phrase(status) + ")";
}

std::optional<std::string> cut_short(std::uint64_t written, std::uint64_t whole) {
  // Any difference counts, whether more or fewer bytes: 40 written of 100 gives "the file was cut
  // short (40 of 100 bytes)".
  if (written == whole) return std::nullopt;
  return "the file was cut short (" + std::to_string(written) + " of " + std::to_string(whole) + " bytes)";
}

}  // namespace pelorin
