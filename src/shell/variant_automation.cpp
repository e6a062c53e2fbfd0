// The automation test variant: WebKitWebDriver may drive the main view, and
// dialogs may be answered through the scripted channel.
#include <glib.h>
#include <webkit2/webkit2.h>

#include <chrono>

#include "shell/gtk_dialog_presenter.h"
#include "shell/scripted_dialog_presenter.h"
#include "shell/shell_variant.h"

namespace pelorin {

namespace {

using MainView = std::function<WebKitWebView*()>;

// The name that WebDriver clients give as browserName.
constexpr const char* kAutomationName = "pelorin-graph";

// Window tests wait past the media origin's idle limit to see that idle
// connections give back their descriptors; a minute would make that wait
// longer than the tests themselves.
constexpr std::chrono::milliseconds kMediaIdleLimit = std::chrono::seconds(3);

WebKitWebView* on_create_web_view(WebKitAutomationSession*, gpointer data) {
  return (*static_cast<MainView*>(data))();
}

void on_automation_started(WebKitWebContext*, WebKitAutomationSession* session, gpointer data) {
  WebKitApplicationInfo* info = webkit_application_info_new();
  webkit_application_info_set_name(info, kAutomationName);
  webkit_application_info_set_version(info, 1, 0, 5);
  webkit_automation_session_set_application_info(session, info);
  webkit_application_info_unref(info);
  g_signal_connect(session, "create-web-view", G_CALLBACK(on_create_web_view), data);
}

// With PELORIN_TEST_DOWNLOADS_AS_PLAYS set, the media origin answers a
// download as it answers a player, audio and video with their first window
// only: a server that sends part of a file as if it were all of it.
MediaHandler serve_media(MediaHandler handler) {
  if (!g_getenv("PELORIN_TEST_DOWNLOADS_AS_PLAYS")) return handler;
  return [handler = std::move(handler)](MediaRequest request, MediaResponder respond) {
    request.download = false;
    handler(std::move(request), std::move(respond));
  };
}

std::unique_ptr<DialogPresenter> make_presenter() {
  if (const char* folder = g_getenv("PELORIN_TEST_DIALOGS")) return std::make_unique<ScriptedDialogPresenter>(folder);
  return std::make_unique<GtkDialogPresenter>();
}

}  // namespace

ShellVariant program_variant() {
  ShellVariant variant;
  variant.controlled_by_automation = true;
  variant.prepare_context = [](WebKitWebContext* context, MainView main_view) {
    webkit_web_context_set_automation_allowed(context, TRUE);
    g_signal_connect_data(context, "automation-started", G_CALLBACK(on_automation_started),
                          new MainView(std::move(main_view)),
                          [](gpointer data, GClosure*) { delete static_cast<MainView*>(data); },
                          GConnectFlags{});
  };
  variant.make_dialog_presenter = make_presenter;
  variant.media_connections.idle = kMediaIdleLimit;
  variant.serve_media = serve_media;
  return variant;
}

}  // namespace pelorin
