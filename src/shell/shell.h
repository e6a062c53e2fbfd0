#pragma once
// The thin web-view shell: one GTK application with one window that hosts a
// WebKit web view on the page's own `app` origin. It knows windows, schemes,
// messages, events, dialogs and the blocking pool, and nothing of graphs:
// the application registers its hooks, commands and media handler with it.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"
#include "shell/blocking_pool.h"
#include "shell/command_handler.h"
#include "shell/dialogs.h"
#include "shell/downloads/download_files.h"
#include "shell/event_sink.h"
#include "shell/media_handler.h"
#include "shell/navigation_guard.h"
#include "shell/page_asset.h"
#include "shell/shell_variant.h"

typedef struct _GtkWindow GtkWindow;

namespace pelorin {

class Shell;

struct MainWindowSpec {
  std::string title;
  std::string start_url;  // on the app origin
  int width = 0;          // logical pixels
  int height = 0;
  AssetLookup assets;
  NavigationGuard guard;
  std::string media_origin;  // what the bridge tells the page
  std::filesystem::path webview_data_folder;
  std::filesystem::path webview_cache_folder;
};

class Shell final : public EventSink {
 public:
  using Hook = std::function<void(Shell&)>;

  explicit Shell(ShellVariant variant);
  ~Shell() override;
  Shell(const Shell&) = delete;
  Shell& operator=(const Shell&) = delete;

  // Registration, before build().
  void register_dialogs();
  // The window's close box, the window manager's close request.
  void on_close_requested(Hook hook);
  // The page's web process ended (a crash, a kill); nobody listens until a
  // new document is committed.
  void on_page_gone(Hook hook);
  void on_setup(std::function<Status(Shell&)> setup);
  void register_media_handler(MediaHandler handler);
  void register_command_handler(CommandHandler handler);
  // How downloads are written until complete and moved into place.
  void register_download_files(DownloadFiles files);

  // Creates the application. Fails when no display can be opened.
  Status build(std::string application_id, std::vector<std::string> capability);
  // Runs the main loop with `on_exit_requested` called for SIGTERM, SIGINT
  // and SIGHUP. Answers the loop's exit status, or the setup hook's error.
  Result<int> run(Hook on_exit_requested);

  // Setup: the loopback media server, answering through the media handler.
  // Answers its origin.
  Result<std::string> start_media_server();
  // Setup: builds the web view and the (hidden) main window, and starts
  // loading the page.
  Status create_main_window(MainWindowSpec spec);
  GtkWindow* main_window() const;
  void show_main_window();
  // Destroying the main window ends the main loop.
  void destroy_main_window();
  // Ends the main loop when no window is left to wait for.
  void quit();

  // True while the living page listens to `event`.
  bool page_listens(std::string_view event) const;
  // Downloads under way, from their save dialog to their end, whether the
  // page lives or not.
  int downloads_running() const;

  // Any thread.
  void emit(std::string name, std::string payload_json) override;
  BlockingPool& pool();
  Dialogs& dialogs();

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace pelorin
