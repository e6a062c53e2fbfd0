/*
 * Installs one "decide-policy" handler that sorts each WebKit decision by type: navigations are
 * put to the guard, new windows are refused, and responses go through decide_response. A
 * "context-menu" handler strips every item that would navigate. A PolicyContext allocated at
 * install carries references to the guard, event sink and download saver into the handler, and the
 * signal's destroy notify frees it. The main frame shows only app-origin documents: any other
 * successful main-frame response becomes a download, and a failed one is reported to the page.
 */
#include "shell/navigation_policy.h"

#include <webkit2/webkit2.h>

#include <algorithm>
#include <string>
#include <vector>

#include "shell/downloads/download_check.h"
#include "shell/downloads/download_name.h"
#include "shell/ipc_gate.h"

namespace pelorin {

namespace {

// A request that has no URI is refused without asking the guard.
bool allowed_navigation(WebKitNavigationPolicyDecision* decision, const NavigationGuard& guard) {
  WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(decision);
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  return uri && guard.allow_navigation(uri);
}

// Holds references only, so the guard, sink and saver must outlive the view.
struct PolicyContext {
  const NavigationGuard& guard;
  EventSink& events;
  DownloadSaver& downloads;
};

// Only 2xx counts as success: a 204 does, a 304 or a 404 does not.
bool is_success(WebKitURIResponse* response) {
  const guint status = webkit_uri_response_get_status_code(response);
  return status >= 200 && status < 300;
}

// A file the main frame was sent to fetch and did not get: the page says
// so, where nothing would happen otherwise.
void report_refused_download(WebKitURIResponse* response, const char* uri, EventSink& events) {
  report_download_failure(events, download_file_name(uri ? uri : "", ""),
                          not_sent_reason(webkit_uri_response_get_status_code(response)));
}

// A file of the media origin (or scheme) that the main frame was sent to is
// saved where the user chooses, by a download of its own from the media
// origin begun once the save dialog is answered: this answer's body would
// wait unread on the dialog. Anything else is saved from the web view's own
// bytes.
void save_instead(WebKitWebView* view, WebKitPolicyDecision* policy, WebKitURIResponse* response, const char* uri,
                  const PolicyContext& context) {
  // A URI outside the media origin gives nullopt, and WebKit then turns this very response into
  // its own download.
  const std::optional<std::string> from_origin = context.downloads.on_media_origin(uri ? uri : "");
  if (!from_origin) return webkit_policy_decision_download(policy);
  const char* suggested = webkit_uri_response_get_suggested_filename(response);
  context.downloads.ask_then_download(view, *from_origin, suggested ? suggested : "");
  // This response is dropped; the answer to the dialog starts a fresh fetch, so this body never
  // waits unread.
  webkit_policy_decision_ignore(policy);
}

void decide_response(WebKitWebView* view, WebKitResponsePolicyDecision* decision, const PolicyContext& context) {
  auto* policy = WEBKIT_POLICY_DECISION(decision);
  WebKitURIResponse* response = webkit_response_policy_decision_get_response(decision);
  const char* uri = webkit_uri_response_get_uri(response);
  const bool app_origin = uri && is_app_origin(uri);
  // Example: on a main-frame load, a 200 from elsewhere is saved, a 404 is reported and dropped,
  // and an app-origin page is shown.
  if (webkit_response_policy_decision_is_main_frame_main_resource(decision)) {
    if (app_origin) return webkit_policy_decision_use(policy);
    if (is_success(response)) return save_instead(view, policy, response, uri, context);
    report_refused_download(response, uri, context.events);
    return webkit_policy_decision_ignore(policy);
  }
  // Every other response (subresources, or frames of another origin) is used; only app-origin
  // documents outside the main frame need the guard's consent.
  if (app_origin && !context.guard.allow_frame_document(uri)) return webkit_policy_decision_ignore(policy);
  webkit_policy_decision_use(policy);
}

gboolean on_decide_policy(WebKitWebView* view, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                          gpointer data) {
  const auto& context = *static_cast<const PolicyContext*>(data);
  const NavigationGuard& guard = context.guard;
  switch (type) {
    case WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION:
      if (allowed_navigation(WEBKIT_NAVIGATION_POLICY_DECISION(decision), guard)) {
        webkit_policy_decision_use(decision);
      } else {
        webkit_policy_decision_ignore(decision);
      }
      // TRUE tells WebKit the decision was made here, so its default policy does not run.
      return TRUE;
    case WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION:
      webkit_policy_decision_ignore(decision);
      return TRUE;
    case WEBKIT_POLICY_DECISION_TYPE_RESPONSE:
      decide_response(view, WEBKIT_RESPONSE_POLICY_DECISION(decision), context);
      return TRUE;
  }
  // Any decision type not handled above is ignored.
  webkit_policy_decision_ignore(decision);
  return TRUE;
}

constexpr WebKitContextMenuAction kNavigatingActions[] = {
    WEBKIT_CONTEXT_MENU_ACTION_GO_BACK,
    WEBKIT_CONTEXT_MENU_ACTION_GO_FORWARD,
    WEBKIT_CONTEXT_MENU_ACTION_STOP,
    WEBKIT_CONTEXT_MENU_ACTION_RELOAD,
    WEBKIT_CONTEXT_MENU_ACTION_OPEN_LINK,
    WEBKIT_CONTEXT_MENU_ACTION_OPEN_LINK_IN_NEW_WINDOW,
    WEBKIT_CONTEXT_MENU_ACTION_OPEN_IMAGE_IN_NEW_WINDOW,
    WEBKIT_CONTEXT_MENU_ACTION_OPEN_FRAME_IN_NEW_WINDOW,
    WEBKIT_CONTEXT_MENU_ACTION_OPEN_VIDEO_IN_NEW_WINDOW,
    WEBKIT_CONTEXT_MENU_ACTION_OPEN_AUDIO_IN_NEW_WINDOW,
};

bool navigates(WebKitContextMenuItem* item) {
  const auto action = webkit_context_menu_item_get_stock_action(item);
  return std::find(std::begin(kNavigatingActions), std::end(kNavigatingActions), action) !=
         std::end(kNavigatingActions);
}

gboolean on_context_menu(WebKitWebView*, WebKitContextMenu* menu, GdkEvent*, WebKitHitTestResult*, gpointer) {
  // Items are gathered first and removed after the walk, because removing them would change the
  // list being walked.
  std::vector<WebKitContextMenuItem*> doomed;
  for (GList* item = webkit_context_menu_get_items(menu); item; item = item->next) {
    auto* entry = WEBKIT_CONTEXT_MENU_ITEM(item->data);
    if (navigates(entry)) doomed.push_back(entry);
  }
  for (auto* entry : doomed) webkit_context_menu_remove(menu, entry);
  // FALSE lets WebKit go on and show the trimmed menu.
  return FALSE;
}

}  // namespace

void install_navigation_policy(WebKitWebView* view, const NavigationGuard& guard, EventSink& events,
                               DownloadSaver& downloads) {
  // The destroy notify deletes the context once the handler is disconnected, which includes when
  // the view is finalized.
  g_signal_connect_data(view, "decide-policy", G_CALLBACK(on_decide_policy),
                        new PolicyContext{guard, events, downloads},
                        [](gpointer owned, GClosure*) { delete static_cast<PolicyContext*>(owned); },
                        static_cast<GConnectFlags>(0));
  g_signal_connect(view, "context-menu", G_CALLBACK(on_context_menu), nullptr);
}

}  // namespace pelorin
