#pragma once
// Keeps the main view on the page: navigations follow the guard, new windows
// are never opened, a frame loads an app-origin document only when the guard
// admits it, and the main frame never leaves the app origin: a main-frame
// response from anywhere else becomes a download to a place the user picks,
// or is ignored when it is no success. The context menu loses every item
// that would reload or navigate the page.
#include "shell/dialog_presenter.h"
#include "shell/navigation_guard.h"

typedef struct _WebKitWebView WebKitWebView;
typedef struct _WebKitWebContext WebKitWebContext;

namespace pelorin {

// `guard` must outlive the view.
void install_navigation_policy(WebKitWebView* view, const NavigationGuard& guard);

// Every download of the context asks the user where to save it; nothing is
// written without that choice. `dialogs` must outlive the context.
void ask_download_destinations(WebKitWebContext* context, DialogPresenter& dialogs);

}  // namespace pelorin
