#pragma once
// What differs between the shipped program and its automation test variant.
// Each executable links exactly one definition of program_variant(): the
// shipped one allows no automation and answers dialogs only natively.
#include <functional>
#include <memory>

#include "shell/dialog_presenter.h"
#include "shell/media_handler.h"
#include "shell/media_origin/connection_table.h"

typedef struct _WebKitWebContext WebKitWebContext;
typedef struct _WebKitWebView WebKitWebView;

namespace pelorin {

struct ShellVariant {
  // Web views are created as controlled by automation.
  bool controlled_by_automation = false;
  // Called once on the new web context; `main_view` answers the main view.
  std::function<void(WebKitWebContext* context, std::function<WebKitWebView*()> main_view)> prepare_context;
  std::function<std::unique_ptr<DialogPresenter>()> make_dialog_presenter;
  // The bound and idle limit of the media origin's connections.
  ConnectionLimits media_connections;
  // The media handler as the variant serves it: the automation variant may
  // make the media origin answer as a faulty server would, so that window
  // tests see what becomes of such answers.
  std::function<MediaHandler(MediaHandler)> serve_media;
};

ShellVariant program_variant();

}  // namespace pelorin
