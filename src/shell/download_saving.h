#pragma once
// Every download of the web context asks the user where to save it, is
// written through DownloadFiles, and tells the page when it fails.
#include <string>

#include "shell/dialog_presenter.h"
#include "shell/download_files.h"
#include "shell/event_sink.h"

typedef struct _WebKitWebContext WebKitWebContext;

namespace pelorin {

// Nothing is written without the user's choice. `dialogs`, `files` and
// `events` must outlive the context.
void save_downloads(WebKitWebContext* context, DialogPresenter& dialogs, const DownloadFiles& files,
                    EventSink& events);

// Sends kDownloadFailedEvent for the download offered as `name`.
void report_download_failure(EventSink& events, const std::string& name, const std::string& reason);

}  // namespace pelorin
