#pragma once
// The connections of the loopback media origin, kept on the server's thread:
// at most a bound of them at once, and each closed once it has been idle (no
// complete request, no progress of a send) for the idle limit, so that a
// local client that opens connections and then sends or reads nothing
// cannot hold descriptors for ever.
#include <gio/gio.h>

#include <chrono>
#include <cstddef>
#include <map>
#include <string>

namespace pelorin {

struct ConnectionLimits {
  std::chrono::milliseconds idle = std::chrono::seconds(60);
  std::size_t most = 256;
};

// "<address>:<port>" of a connection's peer: the key of its connection,
// which stays the same when the connection moves to another socket.
std::string peer_key(GSocketAddress* peer);

class ConnectionTable {
 public:
  explicit ConnectionTable(ConnectionLimits limits);
  // Drops its references; the connections themselves stay as they are.
  ~ConnectionTable();
  ConnectionTable(const ConnectionTable&) = delete;
  ConnectionTable& operator=(const ConnectionTable&) = delete;

  // Takes a newly accepted connection; false when the bound is reached.
  bool admit(GSocket* socket);
  // The connection of `peer` goes on over `socket`, idle from now on.
  void move_to(const std::string& peer, GSocket* socket);
  // The socket the connection of `peer` is served on, none when it has
  // ended; the table's reference.
  GSocket* socket_of(const std::string& peer) const;
  // Activity on the connection of `peer`: its idle time starts again.
  void touch(const std::string& peer);
  // Shuts down every connection idle beyond the limit, so that whoever
  // serves it sees its end and closes it; one that is still open at the
  // next call is closed here, so its descriptor comes back even when its
  // server does not notice.
  void close_idle();
  // How often close_idle should run.
  std::chrono::milliseconds check_interval() const;

 private:
  struct Connection {
    GSocket* socket;  // the socket it is served on; closed once it ends
    gint64 active_at;  // monotonic microseconds
    bool shut_down = false;
  };
  void forget_ended();

  ConnectionLimits limits_;
  std::map<std::string, Connection> connections_;
};

}  // namespace pelorin
