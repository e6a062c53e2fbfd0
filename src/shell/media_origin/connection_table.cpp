/*
 * Keeps one entry per peer key holding a reference to the socket the connection is served on and
 * its last activity time. admit and close_idle first drop entries whose socket is closed;
 * close_idle works in two calls, shutting down an idle socket on one call and closing it on the
 * next if it is still open.
 */
#include "shell/media_origin/connection_table.h"

#include <algorithm>

namespace pelorin {

std::string peer_key(GSocketAddress* peer) {
  // Any peer that is not an inet address gets the empty key, so all such peers share one entry.
  if (!G_IS_INET_SOCKET_ADDRESS(peer)) return {};
  GInetSocketAddress* inet = G_INET_SOCKET_ADDRESS(peer);
  gchar* address = g_inet_address_to_string(g_inet_socket_address_get_address(inet));
  std::string key = std::string(address) + ":" + std::to_string(g_inet_socket_address_get_port(inet));
  g_free(address);
  return key;
}

ConnectionTable::ConnectionTable(ConnectionLimits limits) : limits_(limits) {}

ConnectionTable::~ConnectionTable() {
  for (auto& [peer, connection] : connections_) g_object_unref(connection.socket);
}

void ConnectionTable::forget_ended() {
  std::erase_if(connections_, [](auto& entry) {
    if (!g_socket_is_closed(entry.second.socket)) return false;
    g_object_unref(entry.second.socket);
    return true;
  });
}

bool ConnectionTable::admit(GSocket* socket) {
  forget_ended();
  // The bound is checked before the new entry; an admitted peer whose key is already present
  // replaces that entry rather than adding one.
  if (connections_.size() >= limits_.most) return false;
  GSocketAddress* peer = g_socket_get_remote_address(socket, nullptr);
  if (!peer) return false;
  std::string key = peer_key(peer);
  g_object_unref(peer);
  move_to(key, socket);
  return true;
}

void ConnectionTable::move_to(const std::string& peer, GSocket* socket) {
  g_object_ref(socket);
  auto [entry, added] = connections_.try_emplace(peer, Connection{socket, 0});
  // The old socket's reference is dropped without closing it, and the new Connection clears
  // shut_down, so a moved connection starts its idle time afresh.
  if (!added) {
    g_object_unref(entry->second.socket);
    entry->second = Connection{socket, 0};
  }
  entry->second.active_at = g_get_monotonic_time();
}

GSocket* ConnectionTable::socket_of(const std::string& peer) const {
  const auto entry = connections_.find(peer);
  return entry == connections_.end() ? nullptr : entry->second.socket;
}

void ConnectionTable::touch(const std::string& peer) {
  const auto entry = connections_.find(peer);
  if (entry != connections_.end()) entry->second.active_at = g_get_monotonic_time();
}

// Whoever serves a connection reaches it through this GSocket, which refuses
// every use once closed, so closing it here never leaves anybody writing to
// a descriptor that a new connection has taken over.
void ConnectionTable::close_idle() {
  for (auto& [peer, connection] : connections_) {
    // Only sockets shut down by the previous call reach this; closing them here frees their
    // descriptors even if their server never noticed the shutdown.
    if (connection.shut_down) g_socket_close(connection.socket, nullptr);
  }
  forget_ended();
  // With the default 60 s limit, anything last active more than 60,000,000 monotonic microseconds
  // ago counts as idle.
  const gint64 oldest_active = g_get_monotonic_time() - std::chrono::microseconds(limits_.idle).count();
  for (auto& [peer, connection] : connections_) {
    if (connection.active_at >= oldest_active) continue;
    g_socket_shutdown(connection.socket, TRUE, TRUE, nullptr);
    connection.shut_down = true;
  }
}

// With the default 60 s limit, 7500 ms is clamped to 1000 ms; a 40 ms limit gives 5 ms, raised to
// 10 ms.
std::chrono::milliseconds ConnectionTable::check_interval() const {
  // A connection is closed at most an eighth of the limit late.
  return std::clamp(limits_.idle / 8, std::chrono::milliseconds(10), std::chrono::milliseconds(1000));
}

}  // namespace pelorin
