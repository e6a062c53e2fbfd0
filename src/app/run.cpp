#include <pthread.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "app/app_identity.h"
#include "app/close_hooks.h"
#include "app/commands/command_table.h"
#include "app/commands/dispatcher.h"
#include "app/setup_app.h"
#include "export/export_slot.h"
#include "media/graph_asset_handler.h"
#include "shell/exit_signals.h"
#include "shell/media_origin/loopback_media_server.h"
#include "shell/shell.h"
#include "store/atomic_write.h"

namespace pelorin {

namespace {

constexpr std::size_t kContextStackBytes = 8 * 1024 * 1024;

[[noreturn]] void fatal(const std::string& text, int status = 1) {
  std::fprintf(stderr, "%s\n", text.c_str());
  std::exit(status);
}

// Command bodies may still run on the blocking pool when the window is gone.
// Running exit handlers under them would tear down libraries they are using
// (a crash at exit), so the process ends without them. Nothing is lost:
// every write of state is atomic, and a write that had not finished was never
// reported as saved.
[[noreturn]] void end_process(int status) {
  std::fflush(nullptr);
  _exit(status);
}

struct ContextBuild {
  AppContext context;
  std::string failure;
};

void* build_context(void* data) {
  auto& build = *static_cast<ContextBuild*>(data);
  try {
    build.context = build_app_context();
  } catch (const std::exception& error) {
    build.failure = error.what();
  }
  return nullptr;
}

// The compiled-in context is built on a thread of its own with a large stack
// and waited for at once.
AppContext build_context_on_thread() {
  ContextBuild build;
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  pthread_attr_setstacksize(&attributes, kContextStackBytes);
  pthread_t thread;
  const int started = pthread_create(&thread, &attributes, build_context, &build);
  pthread_attr_destroy(&attributes);
  if (started != 0) fatal("unable to create thread with 8MiB stack");
  pthread_join(thread, nullptr);
  if (!build.failure.empty()) fatal("building the generated context failed: " + build.failure, 101);
  return std::move(build.context);
}

}  // namespace

void run(ShellVariant variant) {
  // Before any other thread starts, so that every one inherits the block.
  if (Status kept = keep_exit_signals_from_web_processes(); !kept) {
    fatal("unable to start the thread for exit signals: " + kept.error());
  }
  Shell shell(std::move(variant));
  App app;
  // Both are native facts, known whether the page lives or not.
  CloseHooks close_hooks([&shell, &app] {
    return shell.downloads_running() > 0 || (app.state && export_slot_held(*app.state->export_job));
  });
  shell.register_dialogs();
  shell.on_close_requested([&close_hooks](Shell& ready) { close_hooks.on_window_event(ready); });
  shell.on_page_gone([&close_hooks](Shell& ready) { close_hooks.on_page_gone(ready); });
  shell.on_setup([&app](Shell& ready) { return setup_app(ready, app); });
  // Setup manages the state before the media server starts and before the
  // page exists, so every media request finds the library.
  shell.register_media_handler(handle_graph_asset_request(
      [&app] { return library_attachment_lookup(app.state.value().library, app.state.value().sessions); },
      run_here_when(LoopbackMediaServer::on_server_thread, [&shell](auto work, auto on_failure) {
        shell.pool().spawn_blocking(std::move(work), std::move(on_failure));
      })));
  // Setup manages the state before the page exists, so every call finds it.
  shell.register_command_handler(command_handler(Dispatcher(command_table()), [&app, &shell] {
    return CommandContext{app.state.value(), shell.pool(), shell.dialogs(), shell};
  }));
  shell.register_download_files({reserve_file_beside, fill_reserved_file, commit_filled_file});
  app.context = build_context_on_thread();
  if (!shell.build(std::string(kIdentifier), app.context.capability)) {
    fatal("Could not initialize " + std::string(kProductName));
  }
  auto status = shell.run([&close_hooks](Shell& ready) { close_hooks.on_run_event(ready); });
  if (!status) fatal(std::string(kProductName) + " could not start: " + status.error());
  end_process(*status);
}

}  // namespace pelorin
