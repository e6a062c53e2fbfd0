#pragma once
// The media origin: an HTTP server on 127.0.0.1 only, on a port the system
// picks. WebKitGTK plays audio and video from loopback HTTP but from no
// custom scheme, so media reach the page here. Requests whose Host is not
// this server's own address are answered 404, so no other name reaches it.
//
// The server runs on a thread of its own with its own main context, so an
// answer never waits for a turn of the GTK main loop. It accepts its
// connections itself, so that it can bound their number and close idle ones.
#include <memory>
#include <string>

#include "common/result.h"
#include "shell/media_handler.h"
#include "shell/media_origin/connection_table.h"

namespace pelorin {

class LoopbackMediaServer {
 public:
  // `handler` answers every request, called on the server's thread; while it
  // holds no function, every request is answered 404.
  static Result<std::unique_ptr<LoopbackMediaServer>> start(const MediaHandler& handler,
                                                            ConnectionLimits limits = {});
  // Stops serving and waits for the server's thread to end.
  ~LoopbackMediaServer();
  LoopbackMediaServer(const LoopbackMediaServer&) = delete;
  LoopbackMediaServer& operator=(const LoopbackMediaServer&) = delete;

  // "http://127.0.0.1:<port>"
  const std::string& origin() const { return origin_; }

  // True on the thread of a media server: serving is all that thread does,
  // so a handler may wait there for a file instead of passing the work on.
  static bool on_server_thread();

  struct Impl;

 private:
  explicit LoopbackMediaServer(std::unique_ptr<Impl> impl);

  std::unique_ptr<Impl> impl_;
  std::string origin_;
};

}  // namespace pelorin
