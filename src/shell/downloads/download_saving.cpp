#include "shell/downloads/download_saving.h"

#include <webkit2/webkit2.h>

#include <nlohmann/json.hpp>
#include <optional>
#include <system_error>
#include <utility>
#include <vector>

#include "shell/downloads/download_check.h"
#include "shell/downloads/download_name.h"

namespace pelorin {

struct DownloadSaver::Shared {
  DialogPresenter& dialogs;
  const DownloadFiles& files;
  EventSink& events;
  BlockingPool& pool;
  WebKitWebContext* context;
  gulong started_handler = 0;
  bool starting_own = false;  // while a download of ours is being begun
};

namespace {

constexpr char kSaveKey[] = "pelorin-download-save";

// One download of ours on its way to the file the user chose. It lives as
// long as its download.
struct DownloadSave {
  DownloadSaver::Shared& shared;
  std::string name;              // the name offered and reported
  std::filesystem::path chosen;  // where the copy goes
  std::filesystem::path written;  // the reserved file the web view writes; empty once handed on
  std::string destination;       // `written` as a URI
};

// A reserved file left after a failure is no copy of anything. A removal
// that fails leaves a temporary name, never the chosen one.
void remove_written(const std::filesystem::path& written) {
  std::error_code ignored;
  std::filesystem::remove(written, ignored);
}

// The file as the web view wrote it is the whole file, then it is flushed
// and moved under the chosen name; a large file's flush takes a while, so
// it runs on the pool rather than on the window's thread.
void commit_whole_file(DownloadSaver::Shared& shared, const std::string& name, const std::filesystem::path& written,
                       const std::filesystem::path& chosen, std::uint64_t whole) {
  shared.pool.spawn_blocking(
      [&shared, name, written, chosen, whole] {
        std::error_code error;
        const std::uint64_t size = std::filesystem::file_size(written, error);
        std::optional<std::string> not_whole = error ? std::optional(error.message()) : cut_short(size, whole);
        if (not_whole) {
          remove_written(written);
          return report_download_failure(shared.events, name, *not_whole);
        }
        if (Status moved = shared.files.commit(written, chosen); !moved) {
          report_download_failure(shared.events, name, moved.error());
        }
      },
      [&shared, name, written](std::string failure) {
        remove_written(written);
        report_download_failure(shared.events, name, failure);
      });
}

std::optional<std::string_view> header(WebKitURIResponse* response, const char* name) {
  SoupMessageHeaders* headers = webkit_uri_response_get_http_headers(response);
  const char* value = headers ? soup_message_headers_get_one(headers, name) : nullptr;
  if (!value) return std::nullopt;
  return value;
}

Result<std::uint64_t> whole_file_received(WebKitDownload* download) {
  WebKitURIResponse* response = webkit_download_get_response(download);
  if (!response) return failure("nothing was sent");
  return whole_file_length({webkit_uri_response_get_status_code(response), header(response, "Content-Length"),
                            header(response, "Content-Range")});
}

gboolean on_decide_destination(WebKitDownload* download, gchar*, gpointer data) {
  webkit_download_set_destination(download, static_cast<DownloadSave*>(data)->destination.c_str());
  return TRUE;
}

// A cancel follows a failure already reported.
void on_failed(WebKitDownload*, GError* error, gpointer data) {
  auto& save = *static_cast<DownloadSave*>(data);
  remove_written(std::exchange(save.written, {}));
  if (!g_error_matches(error, WEBKIT_DOWNLOAD_ERROR, WEBKIT_DOWNLOAD_ERROR_CANCELLED_BY_USER)) {
    report_download_failure(save.shared.events, save.name, error->message);
  }
}

// Comes after "failed" too, which has removed the written file already.
// Only what the answer's head shows to be the whole file goes on to be
// moved into place.
void on_finished(WebKitDownload* download, gpointer data) {
  auto& save = *static_cast<DownloadSave*>(data);
  if (save.written.empty()) return;
  const std::filesystem::path written = std::exchange(save.written, {});
  Result<std::uint64_t> whole = whole_file_received(download);
  if (!whole) {
    remove_written(written);
    return report_download_failure(save.shared.events, save.name, whole.error());
  }
  commit_whole_file(save.shared, save.name, written, save.chosen, *whole);
}

// The web view writes the file it fetches from `uri` into a file reserved
// beside the chosen one, which it may overwrite since it is ours.
void download_to(DownloadSaver::Shared& shared, WebKitWebView* view, const std::string& uri, const std::string& name,
                 const std::filesystem::path& chosen) {
  Result<std::filesystem::path> reserved = shared.files.reserve(chosen);
  if (!reserved) return report_download_failure(shared.events, name, reserved.error());
  GError* error = nullptr;
  gchar* destination = g_filename_to_uri(reserved->c_str(), nullptr, &error);
  if (!destination) {
    remove_written(*reserved);
    report_download_failure(shared.events, name, error->message);
    return g_error_free(error);
  }
  auto* save = new DownloadSave{shared, name, chosen, *reserved, destination};
  g_free(destination);
  shared.starting_own = true;
  WebKitDownload* download = webkit_web_view_download_uri(view, as_download(uri, name).c_str());
  shared.starting_own = false;
  g_object_set_data_full(G_OBJECT(download), kSaveKey, save,
                         [](gpointer owned) { delete static_cast<DownloadSave*>(owned); });
  webkit_download_set_allow_overwrite(download, TRUE);
  webkit_download_set_destination(download, save->destination.c_str());
  g_signal_connect(download, "decide-destination", G_CALLBACK(on_decide_destination), save);
  g_signal_connect(download, "failed", G_CALLBACK(on_failed), save);
  g_signal_connect(download, "finished", G_CALLBACK(on_finished), save);
  g_object_unref(download);  // the web context keeps it while it runs
}

// The view may be gone by the time the user has chosen: the window was
// closed, and nothing is saved.
void ask_then_download(DownloadSaver::Shared& shared, WebKitWebView* view, const std::string& uri,
                       const std::string& suggested) {
  const std::string name = download_file_name(uri, suggested);
  auto* weak_view = new GWeakRef;
  g_weak_ref_init(weak_view, view);
  shared.dialogs.show_picker({PickKind::save_file, "Save file", name, std::nullopt},
                             [&shared, weak_view, uri, name](std::vector<std::filesystem::path> chosen) {
                               auto* still = static_cast<WebKitWebView*>(g_weak_ref_get(weak_view));
                               g_weak_ref_clear(weak_view);
                               delete weak_view;
                               if (!still) return;
                               if (!chosen.empty()) download_to(shared, still, uri, name, chosen.front());
                               g_object_unref(still);
                             });
}

// A download the web view began by itself, from its context menu, would
// fetch before the save dialog is answered, and a player's window of a
// recording rather than the file: it is begun again the way of the others.
void on_download_started(WebKitWebContext*, WebKitDownload* download, gpointer data) {
  auto& shared = *static_cast<DownloadSaver::Shared*>(data);
  if (shared.starting_own || g_object_get_data(G_OBJECT(download), kSaveKey)) return;
  const char* uri = webkit_uri_request_get_uri(webkit_download_get_request(download));
  const std::string fetched = uri ? uri : "";
  WebKitWebView* view = webkit_download_get_web_view(download);
  webkit_download_cancel(download);
  if (view) ask_then_download(shared, view, fetched, "");
}

}  // namespace

DownloadSaver::DownloadSaver(WebKitWebContext* context, DialogPresenter& dialogs, const DownloadFiles& files,
                             EventSink& events, BlockingPool& pool)
    : shared_(new Shared{dialogs, files, events, pool, context}) {
  shared_->started_handler =
      g_signal_connect(context, "download-started", G_CALLBACK(on_download_started), shared_.get());
}

DownloadSaver::~DownloadSaver() { g_signal_handler_disconnect(shared_->context, shared_->started_handler); }

void DownloadSaver::ask_then_download(WebKitWebView* view, const std::string& uri, const std::string& suggested) {
  pelorin::ask_then_download(*shared_, view, uri, suggested);
}

void report_download_failure(EventSink& events, const std::string& name, const std::string& reason) {
  const nlohmann::json payload = {{"name", name}, {"reason", reason}};
  events.emit(kDownloadFailedEvent, payload.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

}  // namespace pelorin
