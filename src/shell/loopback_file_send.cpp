#include "shell/loopback_file_send.h"

#include <fcntl.h>
#include <gio/gfiledescriptorbased.h>
#include <glib-unix.h>
#include <sys/sendfile.h>
#include <unistd.h>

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

// Connections handed back as they are, when bytes the client sent may wait
// unread in libsoup's own buffer: each hand-back wraps the connection once
// more, so a client that keeps sending ahead of the answers is cut off.
constexpr std::uintptr_t kMostWrappings = 8;
constexpr char kWrappingsKey[] = "pelorin-wrappings";

// The connection to give back to libsoup: a fresh one over a duplicate of
// the socket when nothing of the client's is read ahead, so the layers do
// not pile up over a long keep-alive; else the same one, or nothing once it
// is wrapped too often.
GIOStream* next_connection(FileSend& send, GSocket* duplicate) {
  GInputStream* input = g_io_stream_get_input_stream(send.connection);
  const bool read_ahead = !G_IS_POLLABLE_INPUT_STREAM(input) ||
                          g_pollable_input_stream_is_readable(G_POLLABLE_INPUT_STREAM(input));
  if (!read_ahead) {
    send.home.connections->move_to(send.peer, duplicate);
    return G_IO_STREAM(g_socket_connection_factory_create_connection(duplicate));
  }
  GObject* output = G_OBJECT(g_io_stream_get_output_stream(send.connection));
  const auto wrappings = reinterpret_cast<std::uintptr_t>(g_object_get_data(output, kWrappingsKey)) + 1;
  g_object_set_data(output, kWrappingsKey, reinterpret_cast<gpointer>(wrappings));
  if (wrappings > kMostWrappings) return nullptr;
  send.home.connections->touch(send.peer);
  return G_IO_STREAM(g_object_ref(send.connection));
}

// Gives the connection back to the server. The stream libsoup gave up is
// closed unless it serves on: dropping it would leave its descriptor open
// for ever.
void hand_back(FileSend& send) {
  const int duplicate_fd = ::fcntl(send.socket, F_DUPFD_CLOEXEC, 0);
  GSocket* duplicate = duplicate_fd < 0 ? nullptr : g_socket_new_from_fd(duplicate_fd, nullptr);
  if (!duplicate) {
    if (duplicate_fd >= 0) ::close(duplicate_fd);
    g_io_stream_close(send.connection, nullptr, nullptr);
    return;
  }
  GIOStream* next = next_connection(send, duplicate);
  GSocketAddress* local = g_socket_get_local_address(duplicate, nullptr);
  GSocketAddress* remote = g_socket_get_remote_address(duplicate, nullptr);
  const bool accepted =
      next && local && remote && soup_server_accept_iostream(send.home.server, next, local, remote, nullptr);
  if (next && !accepted) g_io_stream_close(next, nullptr, nullptr);
  if (!accepted || next != send.connection) g_io_stream_close(send.connection, nullptr, nullptr);
  if (next) g_object_unref(next);
  if (local) g_object_unref(local);
  if (remote) g_object_unref(remote);
  g_object_unref(duplicate);
}

gboolean continue_send(gint, GIOCondition, gpointer data) {
  FileSend& send = *static_cast<FileSend*>(data);
  switch (send_some(send)) {
    case SendProgress::kWaiting:
      return G_SOURCE_CONTINUE;
    case SendProgress::kDone:
      if (send.keep_alive) {
        hand_back(send);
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

// libsoup's rule for keeping a connection after an answer: HTTP/1.1 unless
// either side said "close"; HTTP/1.0 only when the answer says Keep-Alive.
bool keeps_alive(SoupServerMessage* message) {
  SoupMessageHeaders* answer = soup_server_message_get_response_headers(message);
  if (soup_server_message_get_http_version(message) == SOUP_HTTP_1_0) {
    return soup_message_headers_header_contains(answer, "Connection", "Keep-Alive");
  }
  return !soup_message_headers_header_contains(soup_server_message_get_request_headers(message), "Connection",
                                               "close") &&
         !soup_message_headers_header_contains(answer, "Connection", "close");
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
