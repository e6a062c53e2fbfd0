#pragma once
// The configuration compiled into the executable: the one window entry, the
// commands the page may call, and the embedded page files with their
// inline-script hashes. Constant data, built once at start-up.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/page_script_hashes.h"
#include "embed/embedded_file.h"

namespace pelorin {

struct WindowEntry {
  std::string label;
  std::string page;  // a path of the app origin
  std::string title;
  std::uint32_t width = 0;  // logical pixels
  std::uint32_t height = 0;
  std::optional<std::uint32_t> min_width;
  std::optional<std::uint32_t> min_height;
  bool create_at_start = false;
};

// The application's own commands, handed to its command handler.
inline constexpr std::string_view kApplicationCommands[] = {
    "list_projects",    "open_project",    "restore_project",     "import_project",
    "delete_project",   "save_project",    "pick_attachments",    "read_transcript",
    "export_editable",  "export_presentation", "cancel_export",
};

struct AppContext {
  std::vector<WindowEntry> windows;  // the first is `main`
  // The capability `editor`: every command the page may call, the
  // application's and the shell's own (emit, emit-to, listen, unlisten,
  // destroy); nothing else.
  std::vector<std::string> capability;
  std::span<const EmbeddedFile> page_files;  // dist-desktop, by relative path
  std::span<const PageScriptHashes> page_hashes;
};

AppContext build_app_context();

}  // namespace pelorin
