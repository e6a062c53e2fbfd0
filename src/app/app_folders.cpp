/*
 * Resolves the library and web view folders under GLib's per-user data and cache folders, each
 * joined with the identifier.
 */
#include "app/app_folders.h"

#include <glib.h>

#include "app/app_identity.h"

namespace pelorin {

Result<AppFolders> app_folders() {
  const char* data = g_get_user_data_dir();
  const char* cache = g_get_user_cache_dir();
  // A null or empty base fails, as joining onto an empty path would give a relative path.
  if (!data || !*data || !cache || !*cache) return failure("The application data folder could not be found.");
  const std::filesystem::path app_data = std::filesystem::path(data) / kIdentifier;
  const std::filesystem::path app_cache = std::filesystem::path(cache) / kIdentifier;
  return AppFolders{app_data / "prototype", app_data / "webview", app_cache / "webview"};
}

}  // namespace pelorin
