#pragma once
// The connections of the loopback media origin: accepted from a listener of
// our own rather than libsoup's, so that their number is bounded and idle
// ones are closed, then served by libsoup. Created, used and destroyed on
// the server's thread.
#include <libsoup/soup.h>

#include <memory>

#include "common/result.h"
#include "shell/media_origin/connection_table.h"
#include "shell/media_origin/loopback_listener.h"

namespace pelorin {

class LoopbackConnections {
 public:
  // Listens on 127.0.0.1 for `server`, whose loop runs `context`.
  static Result<std::unique_ptr<LoopbackConnections>> start(SoupServer* server, GMainContext* context,
                                                            ConnectionLimits limits);
  // Stops accepting and ends every connection.
  ~LoopbackConnections();
  LoopbackConnections(const LoopbackConnections&) = delete;
  LoopbackConnections& operator=(const LoopbackConnections&) = delete;

  int port() const { return listener_->port(); }
  ConnectionTable& table() { return table_; }

 private:
  LoopbackConnections(SoupServer* server, ConnectionLimits limits);
  void take(GSocket* socket);

  SoupServer* server_;
  ConnectionTable table_;
  std::unique_ptr<LoopbackListener> listener_;
  GSource* idle_check_ = nullptr;
};

}  // namespace pelorin
