#pragma once
// Compact JSON exactly as nlohmann's dump(-1, ' ', false,
// error_handler_t::replace) writes it: no white space, members in ascending
// byte order of their names, every character other than the required
// escapes as UTF-8, invalid UTF-8 replaced by U+FFFD. Strings, the bulk of a
// document, are written in runs rather than a character at a time.
#include <nlohmann/json.hpp>

namespace pelorin {

void write_compact_json(const nlohmann::json& value, const nlohmann::detail::output_adapter_t<char>& out);

}  // namespace pelorin
