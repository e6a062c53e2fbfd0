#pragma once
// A TCP listener on 127.0.0.1 at a port the system picks, whose accepted
// connections are handed over one by one on the thread that runs its main
// context. Created, used and destroyed on that thread.
#include <gio/gio.h>

#include <functional>
#include <memory>

#include "common/result.h"

namespace pelorin {

// "Could not start the media server: " and the error's text; frees it.
Error listen_failure(GError* error);

class LoopbackListener {
 public:
  // Called with each accepted socket, which it may keep a reference to.
  using Take = std::function<void(GSocket* socket)>;

  static Result<std::unique_ptr<LoopbackListener>> listen(GMainContext* context, Take take);
  // Stops accepting and closes the listening socket.
  ~LoopbackListener();
  LoopbackListener(const LoopbackListener&) = delete;
  LoopbackListener& operator=(const LoopbackListener&) = delete;

  int port() const { return port_; }

 private:
  LoopbackListener(GMainContext* context, GSocket* socket, int port, Take take);
  static gboolean accept_waiting(GSocket* socket, GIOCondition, gpointer self);
  static gboolean resume(gpointer self);
  void watch();
  void pause();

  GMainContext* context_;
  GSocket* socket_;
  int port_;
  Take take_;
  GSource* source_ = nullptr;  // the watch, or the pause's timer
};

}  // namespace pelorin
