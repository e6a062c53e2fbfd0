#pragma once
// The per-user folders of the identifier: the project library under the
// user's data folder, the web view's own data beside it (never inside the
// library).
#include <filesystem>

#include "common/result.h"

namespace pelorin {

struct AppFolders {
  std::filesystem::path library_root;    // <data>/<identifier>/prototype
  std::filesystem::path webview_data;    // <data>/<identifier>/webview
  std::filesystem::path webview_cache;   // <cache>/<identifier>/webview
};

Result<AppFolders> app_folders();

}  // namespace pelorin
