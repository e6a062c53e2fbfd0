#include "shell/downloads/download_saving.h"

#include <webkit2/webkit2.h>

#include <atomic>
#include <nlohmann/json.hpp>
#include <optional>
#include <system_error>
#include <utility>
#include <vector>

#include "shell/downloads/data_url.h"
#include "shell/downloads/download_check.h"
#include "shell/downloads/download_name.h"
#include "shell/main_thread.h"

namespace pelorin {

struct DownloadSaver::Shared {
  DialogPresenter& dialogs;
  const DownloadFiles& files;
  EventSink& events;
  BlockingPool& pool;
  WebKitWebContext* context;
  std::string media_origin;
  gulong started_handler = 0;
  bool starting_own = false;     // while a download of ours is being begun
  std::atomic<int> running = 0;  // downloads between their question and their end
};

namespace {

constexpr char kSaveKey[] = "pelorin-download-save";

// The count as it stands when the main thread sends it: announcements
// posted from several threads never leave the page with a count that has
// passed.
void announce_running(DownloadSaver::Shared& shared) {
  post_to_main_thread([&shared] {
    shared.events.emit(kDownloadsRunningEvent, nlohmann::json{{"count", shared.running.load()}}.dump());
  });
}

// One download running, from the question where to save it until its copy
// is in place or has failed: every step of it holds this.
class Running {
 public:
  explicit Running(DownloadSaver::Shared& shared) : shared_(shared) {
    ++shared_.running;
    announce_running(shared_);
  }
  ~Running() {
    --shared_.running;
    announce_running(shared_);
  }
  Running(const Running&) = delete;
  Running& operator=(const Running&) = delete;

 private:
  DownloadSaver::Shared& shared_;
};

using RunningHold = std::shared_ptr<const Running>;

// An object that a later callback, a save dialog's answer, uses only if it
// still exists by then.
class Weak {
 public:
  explicit Weak(gpointer object) { g_weak_ref_init(&ref_, object); }
  ~Weak() { g_weak_ref_clear(&ref_); }
  Weak(const Weak&) = delete;
  Weak& operator=(const Weak&) = delete;

  // A new reference to the object, or null once it is gone.
  gpointer get() { return g_weak_ref_get(&ref_); }

 private:
  GWeakRef ref_;
};

// What the page is told when a copy is lost with the process that fetched it.
constexpr char kStoppedReason[] = "the copy stopped because the network process ended";

// One download on its way to the file the user chose. It lives as long as
// its download.
struct DownloadSave {
  DownloadSaver::Shared& shared;
  RunningHold running;             // let go once the download has ended
  bool fetched_by_web_view;        // its bytes and their length are the web view's own
  std::string name;                // the name offered and reported
  std::filesystem::path chosen;    // where the copy goes
  std::filesystem::path written;   // the reserved file the web view writes; empty once handed on
  std::string destination;         // `written` as a URI
};

PickRequest save_request(const std::string& name) {
  return {PickKind::save_file, "Save file", name, std::nullopt};
}

// A reserved file left after a failure is no copy of anything. A removal
// that fails leaves a temporary name, never the chosen one.
void remove_written(const std::filesystem::path& written) {
  std::error_code ignored;
  std::filesystem::remove(written, ignored);
}

// The reserved file and the one the web view writes under the reserved
// name followed by ".wkdownload" until it has received everything.
void remove_written_and_partial(const std::filesystem::path& written) {
  remove_written(written);
  remove_written(std::filesystem::path(written.native() + ".wkdownload"));
}

// The file the web view writes: reserved beside the chosen one, and named
// as the URI the web view takes.
struct Reserved {
  std::filesystem::path file;
  std::string uri;
};

Result<Reserved> reserve_written(const DownloadFiles& files, const std::filesystem::path& chosen) {
  Result<std::filesystem::path> reserved = files.reserve(chosen);
  if (!reserved) return Error{reserved.error()};
  GError* error = nullptr;
  gchar* uri = g_filename_to_uri(reserved->c_str(), nullptr, &error);
  if (!uri) {
    remove_written(*reserved);
    Error failed{error->message};
    g_error_free(error);
    return failed;
  }
  Reserved written{*reserved, uri};
  g_free(uri);
  return written;
}

// The web view writes the download into the reserved file, which it may
// overwrite since it is ours.
void write_into(WebKitDownload* download, DownloadSave& save, const std::filesystem::path& chosen, Reserved reserved) {
  save.chosen = chosen;
  save.written = std::move(reserved.file);
  save.destination = std::move(reserved.uri);
  webkit_download_set_allow_overwrite(download, TRUE);
  webkit_download_set_destination(download, save.destination.c_str());
}

// The file as the web view wrote it is the whole file of `whole` bytes,
// then it is flushed and moved under the chosen name; a large file's flush
// takes a while, so it runs on the pool rather than on the window's thread.
// The download runs until the move is done.
void commit_copy(DownloadSave& save, std::uint64_t whole) {
  DownloadSaver::Shared& shared = save.shared;
  shared.pool.spawn_blocking(
      [&shared, running = save.running, name = save.name, written = save.written, chosen = save.chosen, whole] {
        std::error_code error;
        const std::uint64_t size = std::filesystem::file_size(written, error);
        std::optional<std::string> not_whole = error ? std::optional(error.message()) : std::nullopt;
        if (!not_whole) not_whole = cut_short(size, whole);
        if (not_whole) {
          remove_written(written);
          return report_download_failure(shared.events, name, *not_whole);
        }
        if (Status moved = shared.files.commit(written, chosen); !moved) {
          report_download_failure(shared.events, name, moved.error());
        }
      },
      [&shared, running = save.running, name = save.name, written = save.written](std::string failure) {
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

// The whole file's length as the answer's head gives it: a file of the
// media origin must give it. The web view's own bytes may come without;
// their length is then what the web view received, which a file cut short
// by a failing write falls short of.
Result<std::uint64_t> whole_file_received(const DownloadSave& save, WebKitDownload* download) {
  WebKitURIResponse* response = webkit_download_get_response(download);
  if (!response) return failure("nothing was sent");
  const DownloadAnswer answer{webkit_uri_response_get_status_code(response), header(response, "Content-Length"),
                              header(response, "Content-Range")};
  if (!save.fetched_by_web_view) return whole_file_length(answer);
  Result<std::optional<std::uint64_t>> whole = fetched_file_length(answer);
  if (!whole) return Error{whole.error()};
  return whole->value_or(webkit_download_get_received_data_length(download));
}

// A refusal reads as it does when the main frame is sent one: the web view
// itself names only the status's phrase.
std::string failure_reason(WebKitDownload* download, const GError* error) {
  WebKitURIResponse* response = webkit_download_get_response(download);
  const guint status = response ? webkit_uri_response_get_status_code(response) : 0;
  if (status != 0 && !SOUP_STATUS_IS_SUCCESSFUL(status)) return not_sent_reason(status);
  return error->message;
}

// The save dialog's answer for what the web view fetched by itself: a
// dismissed dialog cancels the download.
void answer_fetched(DownloadSave& save, WebKitDownload* download, const std::vector<std::filesystem::path>& chosen) {
  if (chosen.empty()) return webkit_download_cancel(download);
  Result<Reserved> reserved = reserve_written(save.shared.files, chosen.front());
  if (reserved) return write_into(download, save, chosen.front(), std::move(*reserved));
  report_download_failure(save.shared.events, save.name, reserved.error());
  webkit_download_cancel(download);
}

// Asks where to save what the web view fetched by itself, named by its
// type; the download waits for its destination meanwhile. One that has
// ended by the time the dialog is answered has said why, and nothing is
// reserved for it.
void ask_for_fetched(DownloadSave& save, WebKitDownload* download) {
  WebKitURIResponse* response = webkit_download_get_response(download);
  const char* type = response ? webkit_uri_response_get_mime_type(response) : nullptr;
  save.name = download_name_for_type(type ? type : "");
  auto weak_download = std::make_shared<Weak>(download);
  save.shared.dialogs.show_picker(save_request(save.name), [weak_download](std::vector<std::filesystem::path> chosen) {
    auto* still = static_cast<WebKitDownload*>(weak_download->get());
    if (!still) return;
    auto& save = *static_cast<DownloadSave*>(g_object_get_data(G_OBJECT(still), kSaveKey));
    if (save.running) answer_fetched(save, still, chosen);
    g_object_unref(still);
  });
}

// A file of the media origin has its destination before it is fetched; what
// the web view fetched by itself asks for one now.
gboolean on_decide_destination(WebKitDownload* download, gchar*, gpointer data) {
  auto& save = *static_cast<DownloadSave*>(data);
  if (save.destination.empty()) {
    ask_for_fetched(save, download);
  } else {
    webkit_download_set_destination(download, save.destination.c_str());
  }
  return TRUE;
}

// A cancel follows a failure already reported, or a dismissed dialog.
void on_failed(WebKitDownload* download, GError* error, gpointer data) {
  auto& save = *static_cast<DownloadSave*>(data);
  remove_written(std::exchange(save.written, {}));
  if (!g_error_matches(error, WEBKIT_DOWNLOAD_ERROR, WEBKIT_DOWNLOAD_ERROR_CANCELLED_BY_USER)) {
    report_download_failure(save.shared.events, save.name, failure_reason(download, error));
  }
  save.running.reset();
}

// Comes after "failed" too, which has removed the written file already.
// Only what the answer's head shows to be the whole file goes on to be
// moved into place.
void on_finished(WebKitDownload* download, gpointer data) {
  auto& save = *static_cast<DownloadSave*>(data);
  if (!save.written.empty()) {
    Result<std::uint64_t> whole = whole_file_received(save, download);
    if (whole) {
      commit_copy(save, *whole);
    } else {
      remove_written(save.written);
      report_download_failure(save.shared.events, save.name, whole.error());
    }
    save.written.clear();
  }
  save.running.reset();
}

// WebKit lets go of a download without "failed" or "finished" when the
// network process that ran it has ended (crashed or killed): the copy is
// lost, and so is what was written of it. One that ended as usual holds
// the count no more.
void lost_with_network_process(DownloadSave& save) {
  if (!save.running) return;
  if (!save.written.empty()) remove_written_and_partial(save.written);
  report_download_failure(save.shared.events, save.name, kStoppedReason);
}

// `save` follows `download` to its end and is dropped with it.
DownloadSave& follow(WebKitDownload* download, DownloadSave* save) {
  g_object_set_data_full(G_OBJECT(download), kSaveKey, save, [](gpointer owned) {
    std::unique_ptr<DownloadSave> dropped(static_cast<DownloadSave*>(owned));
    lost_with_network_process(*dropped);
  });
  g_signal_connect(download, "decide-destination", G_CALLBACK(on_decide_destination), save);
  g_signal_connect(download, "failed", G_CALLBACK(on_failed), save);
  g_signal_connect(download, "finished", G_CALLBACK(on_finished), save);
  return *save;
}

// The web view fetches the file at `uri` of the media origin, named as a
// download so that it comes whole, into a file reserved beside the chosen
// one.
void download_to(DownloadSaver::Shared& shared, WebKitWebView* view, const std::string& uri, RunningHold running,
                 const std::string& name, const std::filesystem::path& chosen) {
  Result<Reserved> reserved = reserve_written(shared.files, chosen);
  if (!reserved) return report_download_failure(shared.events, name, reserved.error());
  shared.starting_own = true;
  WebKitDownload* download = webkit_web_view_download_uri(view, as_download(uri, name).c_str());
  shared.starting_own = false;
  DownloadSave& save = follow(download, new DownloadSave{shared, std::move(running), false, name, {}, {}, {}});
  write_into(download, save, chosen, std::move(*reserved));
  g_object_unref(download);  // the web context keeps it while it runs
}

// The view may be gone by the time the user has chosen: the window was
// closed, and nothing is saved.
void ask_then_download(DownloadSaver::Shared& shared, WebKitWebView* view, const std::string& uri,
                       const std::string& suggested) {
  const std::string name = download_file_name(uri, suggested);
  auto running = std::make_shared<const Running>(shared);
  auto weak_view = std::make_shared<Weak>(view);
  shared.dialogs.show_picker(
      save_request(name), [&shared, weak_view, uri, name, running](std::vector<std::filesystem::path> chosen) {
        auto* still = static_cast<WebKitWebView*>(weak_view->get());
        if (!still) return;
        if (!chosen.empty()) download_to(shared, still, uri, running, name, chosen.front());
        g_object_unref(still);
      });
}

// Writes `bytes` into a file reserved beside `chosen` and moves it there
// once flushed.
Status write_copy(const DownloadFiles& files, const std::filesystem::path& chosen, std::string_view bytes) {
  Result<std::filesystem::path> reserved = files.reserve(chosen);
  if (!reserved) return Error{reserved.error()};
  if (Status filled = files.fill(*reserved, bytes); !filled) {
    remove_written(*reserved);
    return filled;
  }
  return files.commit(*reserved, chosen);
}

// Asks where to save the bytes of a data: URL, offered under a name made
// from their type, then writes them there on the pool.
void ask_then_write(DownloadSaver::Shared& shared, DataUrlContent content) {
  const std::string name = download_name_for_type(content.media_type);
  auto running = std::make_shared<const Running>(shared);
  auto bytes = std::make_shared<const std::string>(std::move(content.bytes));
  shared.dialogs.show_picker(
      save_request(name), [&shared, running, name, bytes](std::vector<std::filesystem::path> chosen) {
        if (chosen.empty()) return;
        shared.pool.spawn_blocking(
            [&shared, running, name, bytes, chosen = chosen.front()] {
              if (Status saved = write_copy(shared.files, chosen, *bytes); !saved) {
                report_download_failure(shared.events, name, saved.error());
              }
            },
            [&shared, running, name](std::string failure) { report_download_failure(shared.events, name, failure); });
      });
}

// A download the web view began by itself, from its context menu. A file of
// the media origin would be fetched before the save dialog is answered, and
// as a player's window of a recording rather than the file (and one of the
// media scheme not at all): it is begun again the way of the others. The
// bytes of a data: URL (a picture held in the page) are decoded and written
// here: the web view keeps a file it could not write whole as if it were.
// Anything else (a blob) keeps the web view's bytes.
void on_download_started(WebKitWebContext*, WebKitDownload* download, gpointer data) {
  auto& shared = *static_cast<DownloadSaver::Shared*>(data);
  if (shared.starting_own || g_object_get_data(G_OBJECT(download), kSaveKey)) return;
  const char* uri = webkit_uri_request_get_uri(webkit_download_get_request(download));
  const std::string fetched = uri ? uri : "";
  const std::optional<std::string> from_origin = on_media_origin(fetched, shared.media_origin);
  std::optional<DataUrlContent> held = from_origin ? std::nullopt : decode_data_url(fetched);
  if (!from_origin && !held) {
    follow(download, new DownloadSave{shared, std::make_shared<const Running>(shared), true,
                                      download_name_for_type(""), {}, {}, {}});
    return;
  }
  WebKitWebView* view = webkit_download_get_web_view(download);
  webkit_download_cancel(download);
  if (held) return ask_then_write(shared, std::move(*held));
  if (view) ask_then_download(shared, view, *from_origin, "");
}

}  // namespace

DownloadSaver::DownloadSaver(WebKitWebContext* context, std::string media_origin, DialogPresenter& dialogs,
                             const DownloadFiles& files, EventSink& events, BlockingPool& pool)
    : shared_(new Shared{dialogs, files, events, pool, context, std::move(media_origin)}) {
  shared_->started_handler =
      g_signal_connect(context, "download-started", G_CALLBACK(on_download_started), shared_.get());
}

DownloadSaver::~DownloadSaver() { g_signal_handler_disconnect(shared_->context, shared_->started_handler); }

std::optional<std::string> DownloadSaver::on_media_origin(std::string_view uri) const {
  return pelorin::on_media_origin(uri, shared_->media_origin);
}

void DownloadSaver::ask_then_download(WebKitWebView* view, const std::string& uri, const std::string& suggested) {
  pelorin::ask_then_download(*shared_, view, uri, suggested);
}

int DownloadSaver::running() const { return shared_->running.load(); }

void report_download_failure(EventSink& events, const std::string& name, const std::string& reason) {
  const nlohmann::json payload = {{"name", name}, {"reason", reason}};
  events.emit(kDownloadFailedEvent, payload.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

}  // namespace pelorin
