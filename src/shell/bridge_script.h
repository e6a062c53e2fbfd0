#pragma once
// The page bridge: the script injected at document start into the top frame
// of app-origin pages, which defines the one frozen object
// `window.pelorinShell` {invoke, listen, assetUrl, mediaOrigin, destroyWindow}
// and keeps the bridge secret out of the page's reach.
#include <string>
#include <string_view>

namespace pelorin {

// The name under which the bridge posts its messages.
inline constexpr const char* kBridgeHandlerName = "pelorinShell";

std::string bridge_script(std::string_view secret, std::string_view media_origin);

// The texts that answer a bridge message: "1" and the JSON answer, or "0"
// and the error message, which the bridge turns into a settled promise.
// They reach the page as the message of the reply's error.
std::string bridge_success(std::string_view json);
std::string bridge_failure(std::string_view message);

}  // namespace pelorin
