/*
 * Builds the compiled-in application context: one main window entry and the editor capability,
 * paired with the embedded page files and their inline-script hashes.
 */
#include "app/app_context.h"

#include "app/app_identity.h"
#include "dist_desktop_files.h"
#include "shell/ipc_gate.h"

namespace pelorin {

namespace {

// Application commands come first, then the shell's, each in array order; nothing is deduplicated.
std::vector<std::string> editor_capability() {
  std::vector<std::string> names(std::begin(kApplicationCommands), std::end(kApplicationCommands));
  names.insert(names.end(), std::begin(kShellCommands), std::end(kShellCommands));
  return names;
}

}  // namespace

AppContext build_app_context() {
  // Fields in declaration order: a 1440 by 900 window, at least 900 by 640, not created at start.
  WindowEntry main{"main", "index.html", std::string(kProductName), 1440, 900, 900, 640, false};
  return AppContext{{std::move(main)}, editor_capability(), dist_desktop_files(), page_script_hashes()};
}

}  // namespace pelorin
