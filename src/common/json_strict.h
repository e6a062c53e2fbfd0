#pragma once
// JSON from outside the program (files, page messages) read as exactly one
// value: nested at most kMaxJsonNesting levels, which is checked before
// anything can recurse over the value, and followed by nothing but white
// space. nlohmann's reader alone nests without limit and takes a NUL byte for
// the end of its input, so "<value>\0anything" would pass it.
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "common/result.h"

namespace pelorin {

// Arrays and objects may nest at most this many levels.
inline constexpr int kMaxJsonNesting = 127;

// The value, or the reader's error text without its tag (see
// untagged_error_text); the text quotes the bytes it read, which need not
// be UTF-8.
Result<nlohmann::json> parse_strict_json(std::string_view text);

// The reader's text of `error` without its "[json.exception.<kind>.<id>] "
// tag.
std::string untagged_error_text(const nlohmann::json::exception& error);

}  // namespace pelorin
