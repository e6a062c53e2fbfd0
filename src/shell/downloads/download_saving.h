#pragma once
// Every download is saved where the user chooses, through DownloadFiles,
// and only a whole file is moved under the chosen name; the page is told of
// every failure, and of how many downloads run.
//
// A file of the media origin is asked about first and fetched only then: the
// transfer never waits on the save dialog, so however long the user takes,
// no connection of the media origin sits idle meanwhile, and it is fetched
// whole (a player gets audio and video one window at a time). A file of the
// media scheme is fetched from the media origin, the web view downloading
// nothing from a custom scheme. A picture held in the page, a data: URL, is
// decoded and written by the program itself. Any other download (a blob)
// keeps the web view's own bytes; the save dialog is asked while it waits.
// What the page holds is offered under a name made from its media type. A
// download that the web view drops because its network process ended is a
// failure like any other.
#include <memory>
#include <optional>
#include <string>
#include <string_view>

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
  DownloadSaver(WebKitWebContext* context, std::string media_origin, DialogPresenter& dialogs,
                const DownloadFiles& files, EventSink& events, BlockingPool& pool);
  ~DownloadSaver();
  DownloadSaver(const DownloadSaver&) = delete;
  DownloadSaver& operator=(const DownloadSaver&) = delete;

  // The URL on the media origin of a file there or of the media scheme,
  // which is fetched anew once the save dialog is answered; none for any
  // other URL.
  std::optional<std::string> on_media_origin(std::string_view uri) const;

  // Asks where to save the file of the media origin at `uri` (offered under
  // its download name, else `suggested`), then downloads the whole file
  // there through `view`. A dismissed dialog saves nothing and says nothing.
  void ask_then_download(WebKitWebView* view, const std::string& uri, const std::string& suggested);

  // Downloads between their question where to save and their end (the
  // whole copy moved into place, or its failure told): what keeps the
  // window open even when the page is gone.
  int running() const;

  struct Shared;

 private:
  std::unique_ptr<Shared> shared_;
};

// Sends kDownloadFailedEvent for the download offered as `name`.
void report_download_failure(EventSink& events, const std::string& name, const std::string& reason);

}  // namespace pelorin
