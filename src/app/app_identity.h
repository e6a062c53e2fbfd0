#pragma once
// Who the application is: its names on screen, on disk and in automation.
#include <string_view>

namespace pelorin {

inline constexpr std::string_view kProductName = "Pelorin Graph";
inline constexpr std::string_view kVersion = "1.0.5";
inline constexpr std::string_view kIdentifier = "com.pelorinworks.graph.prototype";
inline constexpr std::string_view kPackageName = "pelorin-graph-desktop";

}  // namespace pelorin
