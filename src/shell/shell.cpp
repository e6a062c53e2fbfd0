/*
 * Runs the GTK application that hosts a single WebKit view. Registration calls fill Shell::Impl,
 * then build creates the GApplication and the page channel. run starts the loop, and its first
 * activate runs the setup hook once; the header marks start_media_server and create_main_window as
 * setup steps. GLib callbacks reach Impl through their user-data pointer and forward to the
 * registered hooks, which decide whether the window is destroyed or the loop ends. A setup failure
 * is stored in Impl and returned by run once the loop stops.
 */
#include "shell/shell.h"

#include <glib-unix.h>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <optional>
#include <stdexcept>

#include "shell/downloads/download_saving.h"
#include "shell/exit_signals.h"
#include "shell/ipc_gate.h"
#include "shell/main_thread.h"
#include "shell/media_origin/loopback_media_server.h"
#include "shell/navigation_policy.h"
#include "shell/page_channel.h"
#include "shell/presented_dialogs.h"
#include "shell/web_schemes.h"

namespace pelorin {

// Its address is the user data of every signal, timer and exit-signal source below, so it must
// live as long as the application; the unique_ptr in Shell keeps that address fixed.
struct Shell::Impl {
  explicit Impl(Shell& owner, ShellVariant v) : shell(owner), variant(std::move(v)) {}

  Shell& shell;
  ShellVariant variant;
  BlockingPool pool;
  // Declared before dialogs, so dialogs, which refers to the presenter, is destroyed first.
  std::unique_ptr<DialogPresenter> presenter;
  std::unique_ptr<PresentedDialogs> dialogs;
  Hook close_hook;
  Hook exit_hook;
  Hook page_gone_hook;
  std::function<Status(Shell&)> setup;
  MediaHandler media_handler;
  CommandHandler command_handler;
  DownloadFiles download_files;

  GtkApplication* application = nullptr;
  std::unique_ptr<PageChannel> channel;
  std::unique_ptr<LoopbackMediaServer> media_server;
  std::unique_ptr<DownloadSaver> downloads;
  // Kept on the heap so that the assets, whose address register_app_scheme gives to the context,
  // stay at one place for the context's life.
  std::unique_ptr<MainWindowSpec> window_spec;  // the guard and assets live here
  // Makes any activate after the first a no-op, so setup runs at most once.
  bool set_up = false;
  std::optional<Error> setup_error;
  WebKitWebContext* context = nullptr;
  WebKitWebView* view = nullptr;
  GtkWindow* window = nullptr;
};

namespace {

void on_activate(GApplication* application, gpointer data) {
  auto& impl = *static_cast<Shell::Impl*>(data);
  if (impl.set_up) return;
  impl.set_up = true;
  Status status = impl.setup ? impl.setup(impl.shell) : success();
  // A Status that tests true is success; only a failure records its error, tears down whatever
  // window setup made and ends the loop.
  if (status) return;
  impl.setup_error = Error{status.error()};
  impl.shell.destroy_main_window();
  g_application_quit(application);
}

gboolean on_exit_signal(gpointer data) {
  auto& impl = *static_cast<Shell::Impl*>(data);
  if (impl.exit_hook) impl.exit_hook(impl.shell);
  // The source stays installed, so each later signal reaches the hook again.
  return G_SOURCE_CONTINUE;
}

gboolean on_delete_event(GtkWidget*, GdkEvent*, gpointer data) {
  auto& impl = *static_cast<Shell::Impl*>(data);
  if (impl.close_hook) impl.close_hook(impl.shell);
  return TRUE;  // the hook decides, by destroying the window or not
}

void on_window_destroyed(GtkWidget*, gpointer data) {
  auto& impl = *static_cast<Shell::Impl*>(data);
  // Clears both pointers, so main_window, show_main_window, destroy_main_window and page_listens
  // see that there is no window; the view goes with its container.
  impl.window = nullptr;
  impl.view = nullptr;
}

void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer data) {
  // Only a commit marks a new document in the view; the other load events are ignored.
  if (event != WEBKIT_LOAD_COMMITTED) return;
  const char* uri = webkit_web_view_get_uri(view);
  // A null URI is passed on as an empty string.
  static_cast<PageChannel*>(data)->document_committed(uri ? uri : "");
}

void on_web_process_terminated(WebKitWebView*, WebKitWebProcessTerminationReason, gpointer data) {
  auto& impl = *static_cast<Shell::Impl*>(data);
  // The channel learns of the death at once; only the hook is deferred.
  impl.channel->page_died();
  // On a later turn of the loop: the hook may destroy the window, and a web
  // view destroyed while it emits this signal crashes.
  post_to_main_thread([&impl] {
    if (impl.page_gone_hook) impl.page_gone_hook(impl.shell);
  });
}

WebKitWebContext* new_web_context(const MainWindowSpec& spec) {
  WebKitWebsiteDataManager* data = webkit_website_data_manager_new(
      "base-data-directory", spec.webview_data_folder.c_str(), "base-cache-directory",
      spec.webview_cache_folder.c_str(), nullptr);
  WebKitWebContext* context = webkit_web_context_new_with_website_data_manager(data);
  // The context holds the manager from here on, so the creation reference is released.
  g_object_unref(data);
  return context;
}

}  // namespace

Shell::Shell(ShellVariant variant) : impl_(std::make_unique<Impl>(*this, std::move(variant))) {}

Shell::~Shell() = default;

void Shell::register_dialogs() {
  // create_main_window and dialogs() both fail without this call, so it belongs to registration.
  impl_->presenter = impl_->variant.make_dialog_presenter();
  impl_->dialogs = std::make_unique<PresentedDialogs>(*impl_->presenter);
}

void Shell::on_close_requested(Hook hook) { impl_->close_hook = std::move(hook); }

void Shell::on_page_gone(Hook hook) { impl_->page_gone_hook = std::move(hook); }

void Shell::on_setup(std::function<Status(Shell&)> setup) { impl_->setup = std::move(setup); }

void Shell::register_media_handler(MediaHandler handler) {
  const auto& serve = impl_->variant.serve_media;
  // The shipped variant has no serve_media, so the handler is stored unchanged. The stored result
  // is what the media server and the media scheme receive later, so registration must come first.
  impl_->media_handler = serve ? serve(std::move(handler)) : std::move(handler);
}

void Shell::register_command_handler(CommandHandler handler) { impl_->command_handler = std::move(handler); }

void Shell::register_download_files(DownloadFiles files) { impl_->download_files = std::move(files); }

Status Shell::build(std::string application_id, std::vector<std::string> capability) {
  // gtk_init_check answers false when no display can be opened; gtk_init would abort instead.
  if (!gtk_init_check(nullptr, nullptr)) return failure("no display could be opened");
  // NON_UNIQUE: each launch runs its own instance rather than handing over to one already running.
  impl_->application = gtk_application_new(application_id.c_str(), G_APPLICATION_NON_UNIQUE);
  if (!impl_->application) return failure("the application could not be created");
  g_signal_connect(impl_->application, "activate", G_CALLBACK(on_activate), impl_.get());
  // The channel receives the command handler here, which is why registration has to precede build.
  // Its last argument lets the channel close the window.
  impl_->channel = std::make_unique<PageChannel>(IpcGate(make_bridge_secret(), std::move(capability)),
                                                 impl_->command_handler, [this] { destroy_main_window(); });
  return success();
}

Result<int> Shell::run(Hook on_exit_requested) {
  impl_->exit_hook = std::move(on_exit_requested);
  // g_unix_signal_add dispatches each signal on the main loop rather than in signal context, so
  // the hook may call GTK.
  for (int signal_number : kExitSignals) g_unix_signal_add(signal_number, on_exit_signal, impl_.get());
  const int status = g_application_run(G_APPLICATION(impl_->application), 0, nullptr);
  // A setup failure takes precedence over the loop's exit status.
  if (impl_->setup_error) return *impl_->setup_error;
  return status;
}

Result<std::string> Shell::start_media_server() {
  auto server = LoopbackMediaServer::start(impl_->media_handler, impl_->variant.media_connections);
  if (!server) return Error{server.error()};
  impl_->media_server = std::move(*server);
  return impl_->media_server->origin();
}

Status Shell::create_main_window(MainWindowSpec spec) {
  // The download saver below needs the presenter, so register_dialogs must already have run.
  if (!impl_->presenter) return failure("the native dialog facility is not registered");
  impl_->window_spec = std::make_unique<MainWindowSpec>(std::move(spec));
  const MainWindowSpec& kept = *impl_->window_spec;

  impl_->context = new_web_context(kept);
  if (impl_->variant.prepare_context) {
    // The lambda reads view at call time, so it answers the current main view, or null once the
    // window is destroyed.
    impl_->variant.prepare_context(impl_->context, [impl = impl_.get()] { return impl->view; });
  }
  // The two schemes keep the addresses of the assets and the media handler; both live in Impl,
  // which outlives the context.
  register_app_scheme(impl_->context, kept.assets);
  register_media_scheme(impl_->context, impl_->media_handler);
  // Needs the context, channel, presenter and pool, so it is created only after the context and
  // its schemes.
  impl_->downloads = std::make_unique<DownloadSaver>(impl_->context, kept.media_origin, *impl_->presenter,
                                                     impl_->download_files, *impl_->channel, impl_->pool);

  WebKitUserContentManager* content = webkit_user_content_manager_new();
  // Attached before the view exists, since the content manager can only be given at the view's
  // construction.
  impl_->channel->attach(content, kept.media_origin);
  impl_->view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", impl_->context,
                                             "user-content-manager", content, "is-controlled-by-automation",
                                             impl_->variant.controlled_by_automation ? TRUE : FALSE, nullptr));
  // The view now holds the content manager, so the creation reference is released.
  g_object_unref(content);
  install_navigation_policy(impl_->view, kept.guard, *impl_->channel, *impl_->downloads);
  g_signal_connect(impl_->view, "load-changed", G_CALLBACK(on_load_changed), impl_->channel.get());
  g_signal_connect(impl_->view, "web-process-terminated", G_CALLBACK(on_web_process_terminated), impl_.get());

  impl_->window = GTK_WINDOW(gtk_application_window_new(impl_->application));
  gtk_window_set_title(impl_->window, kept.title.c_str());
  gtk_window_set_default_size(impl_->window, kept.width, kept.height);
  gtk_container_add(GTK_CONTAINER(impl_->window), GTK_WIDGET(impl_->view));
  // Only the view is shown; the window stays hidden until show_main_window, while the page already
  // loads.
  gtk_widget_show(GTK_WIDGET(impl_->view));
  g_signal_connect(impl_->window, "delete-event", G_CALLBACK(on_delete_event), impl_.get());
  g_signal_connect(impl_->window, "destroy", G_CALLBACK(on_window_destroyed), impl_.get());

  webkit_web_view_load_uri(impl_->view, kept.start_url.c_str());
  return success();
}

GtkWindow* Shell::main_window() const { return impl_->window; }

void Shell::show_main_window() {
  if (impl_->window) gtk_widget_show(GTK_WIDGET(impl_->window));
}

void Shell::destroy_main_window() {
  if (impl_->window) gtk_widget_destroy(GTK_WIDGET(impl_->window));
}

void Shell::quit() { g_application_quit(G_APPLICATION(impl_->application)); }

bool Shell::page_listens(std::string_view event) const {
  // False once the view is gone, whatever the channel still records.
  return impl_->view && impl_->channel && impl_->channel->listens(event);
}

// Zero until create_main_window has made the saver.
int Shell::downloads_running() const { return impl_->downloads ? impl_->downloads->running() : 0; }

void Shell::emit(std::string name, std::string payload_json) {
  // Events emitted before build has created the channel are dropped.
  if (impl_->channel) impl_->channel->emit(std::move(name), std::move(payload_json));
}

BlockingPool& Shell::pool() { return impl_->pool; }

Dialogs& Shell::dialogs() {
  // Throws when register_dialogs was never called.
  if (!impl_->dialogs) throw std::logic_error("the native dialog facility is not registered");
  return *impl_->dialogs;
}

}  // namespace pelorin
