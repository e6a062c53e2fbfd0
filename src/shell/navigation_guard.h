#pragma once
// The application's rules for where the web view may go, applied by the
// shell's navigation policy.
#include <functional>
#include <string_view>

namespace pelorin {

struct NavigationGuard {
  // Every navigation of every frame; a refused one does not take place.
  std::function<bool(std::string_view url)> allow_navigation;
  // A document of the app origin in a frame other than the main frame.
  std::function<bool(std::string_view url)> allow_frame_document;
};

}  // namespace pelorin
