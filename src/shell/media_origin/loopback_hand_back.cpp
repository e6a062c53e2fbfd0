#include "shell/media_origin/loopback_hand_back.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>

namespace pelorin {

namespace {

// Connections handed back as they are, when bytes the client sent may wait
// unread in libsoup's own buffer: each hand-back wraps the connection once
// more, so a client that keeps sending ahead of the answers is cut off.
constexpr std::uintptr_t kMostWrappings = 8;
constexpr char kWrappingsKey[] = "pelorin-wrappings";

// The connection to give back to libsoup: a fresh one over a duplicate of
// the socket when nothing of the client's is read ahead, so the layers do
// not pile up over a long keep-alive; else the same one, or nothing once it
// is wrapped too often.
GIOStream* next_connection(const ConnectionHome& home, const std::string& peer, GIOStream* connection,
                           GSocket* duplicate, bool read_ahead) {
  if (!read_ahead) {
    home.connections->move_to(peer, duplicate);
    return G_IO_STREAM(g_socket_connection_factory_create_connection(duplicate));
  }
  GObject* output = G_OBJECT(g_io_stream_get_output_stream(connection));
  const auto wrappings = reinterpret_cast<std::uintptr_t>(g_object_get_data(output, kWrappingsKey)) + 1;
  g_object_set_data(output, kWrappingsKey, reinterpret_cast<gpointer>(wrappings));
  if (wrappings > kMostWrappings) return nullptr;
  home.connections->touch(peer);
  return G_IO_STREAM(g_object_ref(connection));
}

}  // namespace

bool has_read_ahead(GIOStream* connection) {
  GInputStream* input = g_io_stream_get_input_stream(connection);
  return !G_IS_POLLABLE_INPUT_STREAM(input) || g_pollable_input_stream_is_readable(G_POLLABLE_INPUT_STREAM(input));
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

void end_connection(SoupServerMessage* message, std::string_view last_words) {
  GIOStream* connection = soup_server_message_steal_connection(message);
  if (!connection) return;
  GOutputStream* output = g_io_stream_get_output_stream(connection);
  if (!last_words.empty() && G_IS_POLLABLE_OUTPUT_STREAM(output)) {
    g_pollable_output_stream_write_nonblocking(G_POLLABLE_OUTPUT_STREAM(output), last_words.data(), last_words.size(),
                                               nullptr, nullptr);
  }
  g_io_stream_close(connection, nullptr, nullptr);
  g_object_unref(connection);
}

// The stream libsoup gave up is closed unless it serves on: dropping it
// would leave its descriptor open for ever.
void hand_back(const ConnectionHome& home, const std::string& peer, GIOStream* connection, int socket,
               bool read_ahead) {
  const int duplicate_fd = ::fcntl(socket, F_DUPFD_CLOEXEC, 0);
  GSocket* duplicate = duplicate_fd < 0 ? nullptr : g_socket_new_from_fd(duplicate_fd, nullptr);
  if (!duplicate) {
    if (duplicate_fd >= 0) ::close(duplicate_fd);
    g_io_stream_close(connection, nullptr, nullptr);
    return;
  }
  GIOStream* next = next_connection(home, peer, connection, duplicate, read_ahead);
  GSocketAddress* local = g_socket_get_local_address(duplicate, nullptr);
  GSocketAddress* remote = g_socket_get_remote_address(duplicate, nullptr);
  const bool accepted =
      next && local && remote && soup_server_accept_iostream(home.server, next, local, remote, nullptr);
  if (next && !accepted) g_io_stream_close(next, nullptr, nullptr);
  if (!accepted || next != connection) g_io_stream_close(connection, nullptr, nullptr);
  if (next) g_object_unref(next);
  if (local) g_object_unref(local);
  if (remote) g_object_unref(remote);
  g_object_unref(duplicate);
}

}  // namespace pelorin
