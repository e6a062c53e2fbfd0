#pragma once
// The content security policy sent with every HTML page of the app origin.
#include <span>
#include <string>
#include <string_view>

namespace pelorin {

// `media_origin` is "http://127.0.0.1:<port>"; `script_hashes` are the
// page's own inline-script hashes. The bridge is a user script, which no
// policy governs, so no general hash is needed.
std::string content_security_policy(std::string_view media_origin, std::span<const std::string_view> script_hashes);

}  // namespace pelorin
