#pragma once
// Whether a download holds the whole file. The answer's head says how long
// the whole file is: a 200 by its Content-Length, a 206 by a Content-Range
// that must cover the file from its first byte to its last. Anything else,
// or fewer bytes written than that, is no copy of the file and is never
// put under the name the user chose. An answer the web view fetched by
// itself (a blob) may give no length at all.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/result.h"

namespace pelorin {

// The head of the answer a download received.
struct DownloadAnswer {
  unsigned status = 0;
  std::optional<std::string_view> content_length;
  std::optional<std::string_view> content_range;
};

// The length of the whole file the answer carries; otherwise why it does
// not carry the whole file, as the page says it after "Could not save
// <name>: ".
Result<std::uint64_t> whole_file_length(const DownloadAnswer& answer);

// The same for an answer the web view fetched by itself: a 200, or an
// answer of a scheme without statuses (0), may leave the length out; the
// whole file's length when its head gives one.
Result<std::optional<std::uint64_t>> fetched_file_length(const DownloadAnswer& answer);

// "the file was not sent (<status> <reason phrase>)"
std::string not_sent_reason(unsigned status);

// Why a download of `written` bytes is not the whole file of `whole` bytes;
// none when it is.
std::optional<std::string> cut_short(std::uint64_t written, std::uint64_t whole);

}  // namespace pelorin
