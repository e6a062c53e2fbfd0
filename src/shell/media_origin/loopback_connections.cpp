#include "shell/media_origin/loopback_connections.h"

#include <gio/gunixsocketaddress.h>
#include <glib/gstdio.h>
#include <netinet/in.h>
#include <netinet/tcp.h>

#include <string>

namespace pelorin {

namespace {

std::string message_peer(SoupServerMessage* message) {
  return peer_key(soup_server_message_get_remote_address(message));
}

void on_body_data_written(SoupServerMessage* message, guint, gpointer table) {
  static_cast<ConnectionTable*>(table)->touch(message_peer(message));
}

void on_request_read(SoupServer*, SoupServerMessage* message, gpointer table) {
  static_cast<ConnectionTable*>(table)->touch(message_peer(message));
  g_signal_connect(message, "wrote-body-data", G_CALLBACK(on_body_data_written), table);
}

void on_request_finished(SoupServer*, SoupServerMessage* message, gpointer table) {
  static_cast<ConnectionTable*>(table)->touch(message_peer(message));
}

// A whole request read, and every piece of an answer that libsoup writes
// itself, count as activity of the connection.
void track_activity(SoupServer* server, ConnectionTable& table) {
  g_signal_connect(server, "request-read", G_CALLBACK(on_request_read), &table);
  g_signal_connect(server, "request-finished", G_CALLBACK(on_request_finished), &table);
}

gboolean close_idle(gpointer table) {
  static_cast<ConnectionTable*>(table)->close_idle();
  return G_SOURCE_CONTINUE;
}

GSource* attach_idle_check(ConnectionTable& table, GMainContext* context) {
  GSource* check = g_timeout_source_new(static_cast<guint>(table.check_interval().count()));
  g_source_set_callback(check, close_idle, &table, nullptr);
  g_source_attach(check, context);
  return check;
}

// libsoup keeps a connection open after an answer only while it has a
// listener of its own. Connections are accepted here instead, so it gets one
// that nothing can reach: a Unix socket in a private folder whose name is
// removed as soon as it listens.
Status give_libsoup_an_unreachable_listener(SoupServer* server) {
  GError* error = nullptr;
  gchar* folder = g_dir_make_tmp("pelorin-media-XXXXXX", &error);
  if (!folder) return listen_failure(error);
  gchar* path = g_build_filename(folder, "unused", nullptr);
  GSocketAddress* address = g_unix_socket_address_new(path);
  GSocket* socket = g_socket_new(G_SOCKET_FAMILY_UNIX, G_SOCKET_TYPE_STREAM, G_SOCKET_PROTOCOL_DEFAULT, &error);
  const bool listening = socket && g_socket_bind(socket, address, FALSE, &error) && g_socket_listen(socket, &error) &&
                         soup_server_listen_socket(server, socket, static_cast<SoupServerListenOptions>(0), &error);
  g_unlink(path);
  g_rmdir(folder);
  if (socket) g_object_unref(socket);
  g_object_unref(address);
  g_free(path);
  g_free(folder);
  if (!listening) return listen_failure(error);
  return success();
}

}  // namespace

Result<std::unique_ptr<LoopbackConnections>> LoopbackConnections::start(SoupServer* server, GMainContext* context,
                                                                        ConnectionLimits limits) {
  if (Status kept = give_libsoup_an_unreachable_listener(server); !kept) return Error{kept.error()};
  std::unique_ptr<LoopbackConnections> connections(new LoopbackConnections(server, limits));
  auto listener = LoopbackListener::listen(context, [raw = connections.get()](GSocket* socket) { raw->take(socket); });
  if (!listener) return Error{listener.error()};
  connections->listener_ = std::move(*listener);
  track_activity(server, connections->table_);
  connections->idle_check_ = attach_idle_check(connections->table_, context);
  return connections;
}

LoopbackConnections::LoopbackConnections(SoupServer* server, ConnectionLimits limits)
    : server_(server), table_(limits) {}

LoopbackConnections::~LoopbackConnections() {
  if (idle_check_) {
    g_source_destroy(idle_check_);
    g_source_unref(idle_check_);
  }
  g_signal_handlers_disconnect_by_data(server_, &table_);
  listener_.reset();
  soup_server_disconnect(server_);
}

// Serves a connection that the listener accepted, or closes it at once when
// the bound of connections is reached.
void LoopbackConnections::take(GSocket* socket) {
  if (!table_.admit(socket)) {
    g_socket_close(socket, nullptr);
    return;
  }
  g_socket_set_option(socket, IPPROTO_TCP, TCP_NODELAY, TRUE, nullptr);
  GIOStream* connection = G_IO_STREAM(g_socket_connection_factory_create_connection(socket));
  GSocketAddress* local = g_socket_get_local_address(socket, nullptr);
  GSocketAddress* remote = g_socket_get_remote_address(socket, nullptr);
  if (!local || !remote || !soup_server_accept_iostream(server_, connection, local, remote, nullptr)) {
    g_io_stream_close(connection, nullptr, nullptr);
  }
  if (local) g_object_unref(local);
  if (remote) g_object_unref(remote);
  g_object_unref(connection);
}

}  // namespace pelorin
