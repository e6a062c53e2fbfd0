#pragma once
// Keeps the main view on the page: navigations follow the guard, new windows
// are never opened, a frame loads an app-origin document only when the guard
// admits it, and the main frame never leaves the app origin: a main-frame
// response from anywhere else is ignored and, when it is a success, saved
// as a download (see download_saving.h), else reported to the page as a
// failed download. The context menu loses every item that would reload or
// navigate the page.
#include "shell/downloads/download_saving.h"
#include "shell/event_sink.h"
#include "shell/navigation_guard.h"

typedef struct _WebKitWebView WebKitWebView;

namespace pelorin {

// `guard`, `events` and `downloads` must outlive the view.
void install_navigation_policy(WebKitWebView* view, const NavigationGuard& guard, EventSink& events,
                               DownloadSaver& downloads);

}  // namespace pelorin
