#pragma once
// The content security policy admits a page's inline scripts by the hash of
// their text; these find the texts and hash them.
#include <string>
#include <string_view>
#include <vector>

namespace pelorin {

// The text of every <script> element without a src attribute, in order.
std::vector<std::string_view> inline_script_texts(std::string_view html);

// "'sha256-" + standard Base64 of the SHA-256 of `text` + "'".
std::string script_hash_source(std::string_view text);

}  // namespace pelorin
