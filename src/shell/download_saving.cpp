#include "shell/download_saving.h"

#include <webkit2/webkit2.h>

#include <nlohmann/json.hpp>
#include <system_error>
#include <utility>
#include <vector>

#include "shell/download_name.h"

namespace pelorin {

namespace {

// One download's way to the file the user chose. It lives as long as its
// download.
struct DownloadSave {
  DialogPresenter& dialogs;
  const DownloadFiles& files;
  EventSink& events;
  std::string name;                // the name offered and reported
  std::filesystem::path chosen;    // empty until the user chose
  std::filesystem::path written;   // the reserved file the web view writes
  bool failed = false;
};

std::string offered_name(WebKitDownload* download, const char* suggested) {
  const char* uri = webkit_uri_request_get_uri(webkit_download_get_request(download));
  return download_file_name(uri ? uri : "", suggested ? suggested : "");
}

// A reserved file left after a failure is no copy of anything. A removal
// that fails leaves a temporary name, never the chosen one.
void discard_written(DownloadSave& save) {
  if (save.written.empty()) return;
  std::error_code ignored;
  std::filesystem::remove(save.written, ignored);
  save.written.clear();
}

// The user's choice: none cancels; otherwise the web view writes a file
// reserved beside the chosen one, which it may overwrite since it is ours.
void write_beside(WebKitDownload* download, DownloadSave& save, const std::vector<std::filesystem::path>& chosen) {
  if (chosen.empty()) return webkit_download_cancel(download);
  Result<std::filesystem::path> reserved = save.files.reserve(chosen.front());
  if (!reserved) {
    report_download_failure(save.events, save.name, reserved.error());
    return webkit_download_cancel(download);
  }
  save.chosen = chosen.front();
  save.written = *reserved;
  GError* error = nullptr;
  gchar* uri = g_filename_to_uri(save.written.c_str(), nullptr, &error);
  if (!uri) {
    report_download_failure(save.events, save.name, error->message);
    g_error_free(error);
    discard_written(save);
    return webkit_download_cancel(download);
  }
  webkit_download_set_allow_overwrite(download, TRUE);
  webkit_download_set_destination(download, uri);
  g_free(uri);
}

gboolean on_decide_destination(WebKitDownload* download, gchar* suggested, gpointer data) {
  auto& save = *static_cast<DownloadSave*>(data);
  save.name = offered_name(download, suggested);
  g_object_ref(download);
  save.dialogs.show_picker({PickKind::save_file, "Save file", save.name, std::nullopt},
                           [download, &save](std::vector<std::filesystem::path> chosen) {
                             write_beside(download, save, chosen);
                             g_object_unref(download);
                           });
  return TRUE;
}

// A cancel is the user's dismissal of the save dialog, or follows a failure
// already reported.
void on_failed(WebKitDownload*, GError* error, gpointer data) {
  auto& save = *static_cast<DownloadSave*>(data);
  save.failed = true;
  discard_written(save);
  if (!g_error_matches(error, WEBKIT_DOWNLOAD_ERROR, WEBKIT_DOWNLOAD_ERROR_CANCELLED_BY_USER)) {
    report_download_failure(save.events, save.name, error->message);
  }
}

// Comes after "failed" too; only a complete file is moved into place.
void on_finished(WebKitDownload*, gpointer data) {
  auto& save = *static_cast<DownloadSave*>(data);
  if (save.failed || save.written.empty()) return;
  const std::filesystem::path written = std::exchange(save.written, {});
  if (Status moved = save.files.commit(written, save.chosen); !moved) {
    report_download_failure(save.events, save.name, moved.error());
  }
}

struct SavingContext {
  DialogPresenter& dialogs;
  const DownloadFiles& files;
  EventSink& events;
};

void on_download_started(WebKitWebContext*, WebKitDownload* download, gpointer data) {
  const auto& context = *static_cast<SavingContext*>(data);
  auto* save =
      new DownloadSave{context.dialogs, context.files, context.events, offered_name(download, nullptr), {}, {}, false};
  g_object_set_data_full(G_OBJECT(download), "pelorin-download-save", save,
                         [](gpointer owned) { delete static_cast<DownloadSave*>(owned); });
  webkit_download_set_allow_overwrite(download, FALSE);
  g_signal_connect(download, "decide-destination", G_CALLBACK(on_decide_destination), save);
  g_signal_connect(download, "failed", G_CALLBACK(on_failed), save);
  g_signal_connect(download, "finished", G_CALLBACK(on_finished), save);
}

}  // namespace

void save_downloads(WebKitWebContext* context, DialogPresenter& dialogs, const DownloadFiles& files,
                    EventSink& events) {
  g_signal_connect_data(context, "download-started", G_CALLBACK(on_download_started),
                        new SavingContext{dialogs, files, events},
                        [](gpointer owned, GClosure*) { delete static_cast<SavingContext*>(owned); },
                        static_cast<GConnectFlags>(0));
}

void report_download_failure(EventSink& events, const std::string& name, const std::string& reason) {
  const nlohmann::json payload = {{"name", name}, {"reason", reason}};
  events.emit(kDownloadFailedEvent, payload.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

}  // namespace pelorin
