/*
 * Runs once the shell's loop is ready. It finds the app folders, opens the project library into
 * the managed state, and starts the media server. Next it builds the page assets for the server's
 * origin, then creates, fits and shows the main window. A failure stops setup at that step and is
 * answered as its error.
 */
#include "app/setup_app.h"

#include "app/app_folders.h"
#include "app/commands/managed_state.h"
#include "app/navigation_guard.h"
#include "app/window_fit.h"
#include "shell/shell.h"

namespace pelorin {

namespace {

MainWindowSpec main_window_spec(const WindowEntry& entry, App& app, const AppFolders& folders,
                                const std::string& media_origin) {
  MainWindowSpec spec;
  spec.title = entry.title;
  spec.start_url = "app://localhost/" + entry.page;
  spec.width = static_cast<int>(entry.width);
  spec.height = static_cast<int>(entry.height);
  // These lambdas capture app by reference, so app must outlive the window, and assets must be set
  // before the window is created.
  spec.assets = [&app](std::string_view path) { return app.assets->find(path); };
  spec.guard.allow_navigation = [&app](std::string_view url) { return is_allowed_navigation(url, app.media_origin); };
  spec.guard.allow_frame_document = is_allowed_frame_document;
  spec.media_origin = media_origin;
  spec.webview_data_folder = folders.webview_data;
  spec.webview_cache_folder = folders.webview_cache;
  return spec;
}

}  // namespace

Status setup_app(Shell& shell, App& app) {
  auto folders = app_folders();
  if (!folders) return Error{folders.error()};
  auto library = open_project_library(folders->library_root);
  if (!library) return Error{library.error()};
  app.state = managed_state(std::move(*library));

  auto media_origin = shell.start_media_server();
  if (!media_origin) return Error{media_origin.error()};
  app.media_origin = parse_url(*media_origin).value_or(Url{});
  app.assets = std::make_unique<PageAssets>(app.context.page_files, app.context.page_hashes, *media_origin);

  // Only the first window entry is used, and front() requires the context to list at least one.
  const WindowEntry& entry = app.context.windows.front();
  Status built = shell.create_main_window(main_window_spec(entry, app, *folders, *media_origin));
  if (!built) return built;
  fit_main_window_to_monitor(shell.main_window(), entry);
  shell.show_main_window();
  return success();
}

}  // namespace pelorin
