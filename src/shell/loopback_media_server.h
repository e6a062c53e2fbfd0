#pragma once
// The media origin: an HTTP server on 127.0.0.1 only, on a port the system
// picks. WebKitGTK plays audio and video from loopback HTTP but from no
// custom scheme, so media reach the page here. Requests whose Host is not
// this server's own address are answered 404, so no other name reaches it.
#include <functional>
#include <memory>
#include <string>

#include "common/result.h"
#include "shell/media_handler.h"

namespace pelorin {

class LoopbackMediaServer {
 public:
  // `handler` answers every request; while it holds no function, every
  // request is answered 404.
  static Result<std::unique_ptr<LoopbackMediaServer>> start(const MediaHandler& handler);
  ~LoopbackMediaServer();
  LoopbackMediaServer(const LoopbackMediaServer&) = delete;
  LoopbackMediaServer& operator=(const LoopbackMediaServer&) = delete;

  // "http://127.0.0.1:<port>"
  const std::string& origin() const { return origin_; }

  struct Impl;

 private:
  explicit LoopbackMediaServer(std::unique_ptr<Impl> impl);

  std::unique_ptr<Impl> impl_;
  std::string origin_;
};

}  // namespace pelorin
