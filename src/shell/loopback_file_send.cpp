#include "shell/loopback_file_send.h"

#include <gio/gfiledescriptorbased.h>
#include <glib-unix.h>
#include <sys/sendfile.h>

#include <algorithm>
#include <cerrno>
#include <string>

namespace pelorin {

namespace {

struct FileSend {
  ConnectionHome home;
  std::string peer;       // the connection's key in the table
  GIOStream* connection;  // owned; closed on a failure
  int socket;
  std::shared_ptr<const UniqueFd> file;
  off_t offset;
  std::uint64_t remaining;
  bool keep_alive;  // as libsoup would judge the exchange

  ~FileSend() { g_object_unref(connection); }
};

// The window and where its connection belongs, kept by the message until
// its head is written.
struct PendingFile {
  ConnectionHome home;
  MediaFileWindow window;
};

enum class SendProgress { kDone, kWaiting, kFailed };

// The most one turn of the server's loop sends on one connection, so that a
// whole file of any size going to a fast client lets the other connections
// be served between its pieces.
constexpr std::uint64_t kLargestPiece = 1 << 20;

SendProgress send_some(FileSend& send) {
  for (std::uint64_t this_turn = 0; send.remaining > 0;) {
    if (this_turn >= kLargestPiece) return SendProgress::kWaiting;
    const ssize_t sent = ::sendfile(send.socket, send.file->get(), &send.offset,
                                    std::min(send.remaining, kLargestPiece - this_turn));
    if (sent > 0) {
      send.remaining -= static_cast<std::uint64_t>(sent);
      this_turn += static_cast<std::uint64_t>(sent);
      send.home.connections->touch(send.peer);
    } else if (sent < 0 && errno == EAGAIN) {
      return SendProgress::kWaiting;
    } else if (sent == 0 || errno != EINTR) {
      // A file that ends before its window, or a peer gone: the length
      // promised in the head cannot be kept, so the connection ends.
      return SendProgress::kFailed;
    }
  }
  return SendProgress::kDone;
}

gboolean continue_send(gint, GIOCondition, gpointer data) {
  FileSend& send = *static_cast<FileSend*>(data);
  switch (send_some(send)) {
    case SendProgress::kWaiting:
      return G_SOURCE_CONTINUE;
    case SendProgress::kDone:
      if (send.keep_alive) {
        hand_back(send.home, send.peer, send.connection, send.socket);
      } else {
        g_io_stream_close(send.connection, nullptr, nullptr);
      }
      break;
    case SendProgress::kFailed:
      g_io_stream_close(send.connection, nullptr, nullptr);
      break;
  }
  return G_SOURCE_REMOVE;
}

// Runs once libsoup has written the status line and the headers. libsoup
// writes them straight to the socket; the flush covers a stream that would
// hold them back. The body then goes out whenever the socket takes it.
void send_file_body(SoupServerMessage* message, gpointer data) {
  const PendingFile pending = *static_cast<PendingFile*>(data);  // the steal may drop the message
  const bool keep_alive = keeps_alive(message);
  const std::string peer = peer_key(soup_server_message_get_remote_address(message));
  GIOStream* connection = soup_server_message_steal_connection(message);
  if (!connection) return;
  GOutputStream* output = g_io_stream_get_output_stream(connection);
  if (!G_IS_FILE_DESCRIPTOR_BASED(output) || !g_output_stream_flush(output, nullptr, nullptr)) {
    g_io_stream_close(connection, nullptr, nullptr);
    g_object_unref(connection);
    return;
  }
  auto* send = new FileSend{pending.home,
                            peer,
                            connection,
                            g_file_descriptor_based_get_fd(G_FILE_DESCRIPTOR_BASED(output)),
                            pending.window.file,
                            static_cast<off_t>(pending.window.start),
                            pending.window.length,
                            keep_alive};
  GSource* writable = g_unix_fd_source_new(send->socket, G_IO_OUT);
  g_source_set_callback(writable, G_SOURCE_FUNC(continue_send), send,
                        [](gpointer sending) { delete static_cast<FileSend*>(sending); });
  g_source_attach(writable, pending.home.context);
  g_source_unref(writable);
}

}  // namespace

void send_window_after_head(SoupServerMessage* message, const ConnectionHome& home, MediaFileWindow&& window) {
  g_signal_connect_data(message, "wrote-headers", G_CALLBACK(send_file_body),
                        new PendingFile{home, std::move(window)},
                        [](gpointer pending, GClosure*) { delete static_cast<PendingFile*>(pending); },
                        static_cast<GConnectFlags>(0));
}

}  // namespace pelorin
