#pragma once
// Every download asks the user where to save it first, and only then
// fetches the file: the transfer never waits on the save dialog, so however
// long the user takes, no connection of the media origin sits idle meanwhile.
// The file is written through DownloadFiles, and only a whole file is moved
// under the chosen name; the page is told of every failure.
#include <memory>
#include <string>

#include "shell/blocking_pool.h"
#include "shell/dialog_presenter.h"
#include "shell/downloads/download_files.h"
#include "shell/event_sink.h"

typedef struct _WebKitWebContext WebKitWebContext;
typedef struct _WebKitWebView WebKitWebView;

namespace pelorin {

class DownloadSaver {
 public:
  // Takes every download of `context`, which must outlive the saver, as
  // `dialogs`, `files`, `events` and `pool` must outlive the downloads. The
  // final flush and move of a copy run on `pool`, away from the window.
  DownloadSaver(WebKitWebContext* context, DialogPresenter& dialogs, const DownloadFiles& files, EventSink& events,
                BlockingPool& pool);
  ~DownloadSaver();
  DownloadSaver(const DownloadSaver&) = delete;
  DownloadSaver& operator=(const DownloadSaver&) = delete;

  // Asks where to save the file at `uri` (offered under its download name,
  // else `suggested`), then downloads the whole file there through `view`.
  // A dismissed dialog saves nothing and says nothing.
  void ask_then_download(WebKitWebView* view, const std::string& uri, const std::string& suggested);

  struct Shared;

 private:
  std::unique_ptr<Shared> shared_;
};

// Sends kDownloadFailedEvent for the download offered as `name`.
void report_download_failure(EventSink& events, const std::string& name, const std::string& reason);

}  // namespace pelorin
