#include "shell/media_origin/loopback_listener.h"

#include <sys/socket.h>

#include <string>

namespace pelorin {

namespace {

// After an accept that failed for want of descriptors or memory, the
// connection stays pending and the socket stays readable; accepting waits
// this long instead of spinning on it.
constexpr guint kPauseAfterFailureMs = 100;

// Connections accepted in one turn of the loop. A client that connects
// again as soon as it has its answer would otherwise keep accepting for as
// long as it goes on, and the answers, the ends of closed connections and
// every other client would wait meanwhile.
constexpr int kMostAcceptsPerTurn = 16;

Result<GSocket*> listening_socket() {
  GError* error = nullptr;
  GSocket* socket = g_socket_new(G_SOCKET_FAMILY_IPV4, G_SOCKET_TYPE_STREAM, G_SOCKET_PROTOCOL_TCP, &error);
  if (!socket) return listen_failure(error);
  GInetAddress* loopback = g_inet_address_new_loopback(G_SOCKET_FAMILY_IPV4);
  GSocketAddress* address = g_inet_socket_address_new(loopback, 0);
  g_object_unref(loopback);
  g_socket_set_listen_backlog(socket, SOMAXCONN);
  // Accepting takes the waiting connections and must stop, not wait, when
  // there is none left.
  g_socket_set_blocking(socket, FALSE);
  const bool listening = g_socket_bind(socket, address, TRUE, &error) && g_socket_listen(socket, &error);
  g_object_unref(address);
  if (!listening) {
    g_object_unref(socket);
    return listen_failure(error);
  }
  return socket;
}

int local_port(GSocket* socket) {
  GSocketAddress* address = g_socket_get_local_address(socket, nullptr);
  if (!address) return -1;
  const int port = g_inet_socket_address_get_port(G_INET_SOCKET_ADDRESS(address));
  g_object_unref(address);
  return port;
}

}  // namespace

Error listen_failure(GError* error) {
  std::string text = "Could not start the media server: " + std::string(error->message);
  g_error_free(error);
  return Error{std::move(text)};
}

Result<std::unique_ptr<LoopbackListener>> LoopbackListener::listen(GMainContext* context, Take take) {
  Result<GSocket*> socket = listening_socket();
  if (!socket) return Error{socket.error()};
  const int port = local_port(*socket);
  if (port <= 0) {
    g_object_unref(*socket);
    return failure("Could not start the media server: no port was assigned.");
  }
  std::unique_ptr<LoopbackListener> listener(new LoopbackListener(context, *socket, port, std::move(take)));
  listener->watch();
  return listener;
}

LoopbackListener::LoopbackListener(GMainContext* context, GSocket* socket, int port, Take take)
    : context_(context), socket_(socket), port_(port), take_(std::move(take)) {}

LoopbackListener::~LoopbackListener() {
  if (source_) {
    g_source_destroy(source_);
    g_source_unref(source_);
  }
  g_socket_close(socket_, nullptr);
  g_object_unref(socket_);
}

void LoopbackListener::watch() {
  source_ = g_socket_create_source(socket_, G_IO_IN, nullptr);
  g_source_set_callback(source_, G_SOURCE_FUNC(accept_waiting), this, nullptr);
  g_source_attach(source_, context_);
}

void LoopbackListener::pause() {
  g_source_destroy(source_);
  g_source_unref(source_);
  source_ = g_timeout_source_new(kPauseAfterFailureMs);
  g_source_set_callback(source_, resume, this, nullptr);
  g_source_attach(source_, context_);
}

gboolean LoopbackListener::resume(gpointer self) {
  auto& listener = *static_cast<LoopbackListener*>(self);
  g_source_unref(listener.source_);  // destroyed by returning G_SOURCE_REMOVE
  listener.watch();
  return G_SOURCE_REMOVE;
}

gboolean LoopbackListener::accept_waiting(GSocket*, GIOCondition, gpointer self) {
  auto& listener = *static_cast<LoopbackListener*>(self);
  for (int accepted_this_turn = 0; accepted_this_turn < kMostAcceptsPerTurn; ++accepted_this_turn) {
    GError* error = nullptr;
    GSocket* accepted = g_socket_accept(listener.socket_, nullptr, &error);
    if (!accepted) {
      const bool drained = g_error_matches(error, G_IO_ERROR, G_IO_ERROR_WOULD_BLOCK);
      g_error_free(error);
      if (drained) return G_SOURCE_CONTINUE;
      listener.pause();
      return G_SOURCE_REMOVE;
    }
    listener.take_(accepted);
    g_object_unref(accepted);
  }
  return G_SOURCE_CONTINUE;
}

}  // namespace pelorin
