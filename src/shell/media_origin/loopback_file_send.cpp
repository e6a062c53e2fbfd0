#include "shell/media_origin/loopback_file_send.h"

#include <gio/gfiledescriptorbased.h>
#include <glib-unix.h>
#include <sys/sendfile.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <utility>

namespace pelorin {

namespace {

struct BodySend {
  ConnectionHome home;
  std::string peer;       // the connection's key in the table
  GIOStream* connection;  // owned; closed on a failure
  int socket;
  AnswerBody body;
  off_t offset;  // of the next byte, in the file or in the bytes
  std::uint64_t remaining;
  bool keep_alive;  // as libsoup would judge the exchange
  bool read_ahead;  // the client had sent on before the body went out

  ~BodySend() { g_object_unref(connection); }
};

// The body and where its connection belongs, kept by the message until its
// head is written.
struct PendingBody {
  ConnectionHome home;
  AnswerBody body;
};

// The bytes of a body held in memory, owned or lasting.
std::string_view bytes_of(const AnswerBody& body) {
  if (const auto* owned = std::get_if<std::string>(&body)) return *owned;
  return std::get<std::string_view>(body);
}

std::pair<off_t, std::uint64_t> extent(const AnswerBody& body) {
  if (const auto* window = std::get_if<MediaFileWindow>(&body)) {
    return {static_cast<off_t>(window->start), window->length};
  }
  return {0, bytes_of(body).size()};
}

// Some of the body into the socket: by sendfile from a file, else from the
// bytes where they lie.
ssize_t send_from(BodySend& send, std::uint64_t most) {
  if (const auto* window = std::get_if<MediaFileWindow>(&send.body)) {
    return ::sendfile(send.socket, window->file->get(), &send.offset, most);
  }
  const ssize_t sent = ::send(send.socket, bytes_of(send.body).data() + send.offset, most, MSG_NOSIGNAL | MSG_DONTWAIT);
  if (sent > 0) send.offset += sent;
  return sent;
}

enum class SendProgress { kDone, kWaiting, kFailed };

// The most one turn of the server's loop sends on one connection, so that a
// whole file of any size going to a fast client lets the other connections
// be served between its pieces.
constexpr std::uint64_t kLargestPiece = 1 << 20;

SendProgress send_some(BodySend& send) {
  for (std::uint64_t this_turn = 0; send.remaining > 0;) {
    if (this_turn >= kLargestPiece) return SendProgress::kWaiting;
    const ssize_t sent = send_from(send, std::min(send.remaining, kLargestPiece - this_turn));
    if (sent > 0) {
      send.remaining -= static_cast<std::uint64_t>(sent);
      this_turn += static_cast<std::uint64_t>(sent);
      send.home.connections->touch(send.peer);
    } else if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      return SendProgress::kWaiting;
    } else if (sent == 0 || errno != EINTR) {
      // A file that ends before its window, or a peer gone: the length
      // promised in the head cannot be kept, so the connection ends.
      return SendProgress::kFailed;
    }
  }
  return SendProgress::kDone;
}

// A connection that the table closed for idleness gave up its descriptor,
// which a new connection may hold by now: nothing more goes to that number.
SendProgress send_unless_closed(BodySend& send) {
  GSocket* socket = send.home.connections->socket_of(send.peer);
  return !socket || g_socket_is_closed(socket) ? SendProgress::kFailed : send_some(send);
}

gboolean continue_send(gint, GIOCondition, gpointer data) {
  BodySend& send = *static_cast<BodySend*>(data);
  switch (send_unless_closed(send)) {
    case SendProgress::kWaiting:
      return G_SOURCE_CONTINUE;
    case SendProgress::kDone:
      if (send.keep_alive) {
        hand_back(send.home, send.peer, send.connection, send.socket, send.read_ahead);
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
void send_body(SoupServerMessage* message, gpointer data) {
  PendingBody& pending = *static_cast<PendingBody*>(data);
  const ConnectionHome home = pending.home;  // the steal may drop the message, and `pending` with it
  AnswerBody body = std::move(pending.body);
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
  const auto [offset, length] = extent(body);
  auto* send = new BodySend{home,
                            peer,
                            connection,
                            g_file_descriptor_based_get_fd(G_FILE_DESCRIPTOR_BASED(output)),
                            std::move(body),
                            offset,
                            length,
                            keep_alive,
                            has_read_ahead(connection)};
  GSource* writable = g_unix_fd_source_new(send->socket, G_IO_OUT);
  g_source_set_callback(writable, G_SOURCE_FUNC(continue_send), send,
                        [](gpointer sending) { delete static_cast<BodySend*>(sending); });
  g_source_attach(writable, home.context);
  g_source_unref(writable);
}

}  // namespace

void send_body_after_head(SoupServerMessage* message, const ConnectionHome& home, AnswerBody&& body) {
  g_signal_connect_data(message, "wrote-headers", G_CALLBACK(send_body), new PendingBody{home, std::move(body)},
                        [](gpointer pending, GClosure*) { delete static_cast<PendingBody*>(pending); },
                        static_cast<GConnectFlags>(0));
}

}  // namespace pelorin
