#include "shell/loopback_media_server.h"

#include <fcntl.h>
#include <gio/gfiledescriptorbased.h>
#include <glib-unix.h>
#include <libsoup/soup.h>
#include <signal.h>
#include <sys/sendfile.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <future>
#include <memory>
#include <thread>

namespace pelorin {

namespace {

thread_local bool serving_thread = false;

using ContextRef = std::shared_ptr<GMainContext>;

// One request between its arrival and its answer, touched on the server's
// thread only. It is paused only when the handler has not answered by the
// time it returns, so an answer given at once costs no turn of the loop.
struct Exchange {
  SoupServerMessage* message;
  LoopbackMediaServer::Impl* server;
  bool answered = false;
  bool paused = false;
};

}  // namespace

struct LoopbackMediaServer::Impl {
  explicit Impl(const MediaHandler& media_handler)
      : context(g_main_context_new(), g_main_context_unref),
        loop(g_main_loop_new(context.get(), FALSE)),
        handler(&media_handler) {}

  ~Impl() {
    if (thread.joinable()) {
      g_main_context_invoke(context.get(), [](gpointer loop) {
        g_main_loop_quit(static_cast<GMainLoop*>(loop));
        return G_SOURCE_REMOVE;
      }, loop);
      thread.join();
    }
    g_main_loop_unref(loop);
  }

  ContextRef context;  // the server thread's own; answers hold it while pending
  GMainLoop* loop;
  const MediaHandler* handler;
  std::thread thread;
  SoupServer* server = nullptr;  // used on the server's thread only
  int port = 0;
  std::string host;  // "127.0.0.1:<port>", the only Host admitted
};

namespace {

HeaderList request_headers(SoupServerMessage* message) {
  HeaderList headers;
  soup_message_headers_foreach(
      soup_server_message_get_request_headers(message),
      [](const char* name, const char* value, gpointer data) {
        static_cast<HeaderList*>(data)->emplace_back(name, value);
      },
      &headers);
  return headers;
}

// The body's bytes handed to libsoup without a copy.
GBytes* take_bytes(std::string&& body) {
  auto* owned = new std::string(std::move(body));
  return g_bytes_new_with_free_func(owned->data(), owned->size(),
                                    [](gpointer data) { delete static_cast<std::string*>(data); }, owned);
}

// A window of a file sent on a connection taken from libsoup once it has
// written the head of the answer: the bytes go from the page cache to the
// socket by sendfile, never through a buffer of ours, and the connection is
// then handed back to the server for the next request.
struct FileSend {
  LoopbackMediaServer::Impl* server;
  GIOStream* connection;  // owned; closed on a failure
  int socket;
  std::shared_ptr<const UniqueFd> file;
  off_t offset;
  std::uint64_t remaining;
  bool keep_alive;  // as libsoup would judge the exchange

  ~FileSend() { g_object_unref(connection); }
};

// The window and the server, kept by the message until its head is written.
struct PendingFile {
  LoopbackMediaServer::Impl* server;
  MediaFileWindow window;
};

enum class SendProgress { kDone, kWaiting, kFailed };

// sendfile moves at most this much in one call.
constexpr std::uint64_t kLargestSend = 0x7ffff000;

SendProgress send_some(FileSend& send) {
  while (send.remaining > 0) {
    const ssize_t sent =
        ::sendfile(send.socket, send.file->get(), &send.offset, std::min(send.remaining, kLargestSend));
    if (sent > 0) {
      send.remaining -= static_cast<std::uint64_t>(sent);
    } else if (sent < 0 && errno == EAGAIN) {
      return SendProgress::kWaiting;
    } else if (sent == 0 || errno != EINTR) {
      // A file that ends before its window, or a peer gone: the length
      // promised in the head cannot be kept, so the connection ends.
      return SendProgress::kFailed;
    }
  }
  return SendProgress::kDone;
}

// Connections handed back as they are, when bytes the client sent may wait
// unread in libsoup's own buffer: each hand-back wraps the connection once
// more, so a client that keeps sending ahead of the answers is cut off.
constexpr std::uintptr_t kMostWrappings = 8;
constexpr char kWrappingsKey[] = "pelorin-wrappings";

// Gives the connection back to the server. With nothing of the client's
// read ahead, a fresh connection on the same socket replaces libsoup's
// wrapper, so the layers do not pile up over a long keep-alive.
void hand_back(FileSend& send) {
  GInputStream* input = g_io_stream_get_input_stream(send.connection);
  const bool read_ahead = !G_IS_POLLABLE_INPUT_STREAM(input) ||
                          g_pollable_input_stream_is_readable(G_POLLABLE_INPUT_STREAM(input));
  const int duplicate = ::fcntl(send.socket, F_DUPFD_CLOEXEC, 0);
  GSocket* socket = duplicate < 0 ? nullptr : g_socket_new_from_fd(duplicate, nullptr);
  if (!socket) {
    if (duplicate >= 0) ::close(duplicate);
    g_io_stream_close(send.connection, nullptr, nullptr);
    return;
  }
  GIOStream* next = send.connection;
  if (read_ahead) {
    GObject* output = G_OBJECT(g_io_stream_get_output_stream(send.connection));
    const auto wrappings = reinterpret_cast<std::uintptr_t>(g_object_get_data(output, kWrappingsKey)) + 1;
    g_object_set_data(output, kWrappingsKey, reinterpret_cast<gpointer>(wrappings));
    if (wrappings > kMostWrappings) next = nullptr;
  } else {
    next = G_IO_STREAM(g_socket_connection_factory_create_connection(socket));
  }
  GSocketAddress* local = g_socket_get_local_address(socket, nullptr);
  GSocketAddress* remote = g_socket_get_remote_address(socket, nullptr);
  const bool accepted =
      next && local && remote && soup_server_accept_iostream(send.server->server, next, local, remote, nullptr);
  // The stream libsoup gave up is closed unless it serves on: dropping it
  // would leave its descriptor open for ever.
  if (!accepted || next != send.connection) g_io_stream_close(send.connection, nullptr, nullptr);
  if (next && next != send.connection) {
    if (!accepted) g_io_stream_close(next, nullptr, nullptr);
    g_object_unref(next);
  }
  if (local) g_object_unref(local);
  if (remote) g_object_unref(remote);
  g_object_unref(socket);
}

gboolean continue_send(gint, GIOCondition, gpointer data) {
  FileSend& send = *static_cast<FileSend*>(data);
  switch (send_some(send)) {
    case SendProgress::kWaiting:
      return G_SOURCE_CONTINUE;
    case SendProgress::kDone:
      if (send.keep_alive) {
        hand_back(send);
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

// Runs once libsoup has written the status line and the headers. libsoup
// writes them straight to the socket; the flush covers a stream that would
// hold them back. The body then goes out whenever the socket takes it.
void send_file_body(SoupServerMessage* message, gpointer data) {
  const PendingFile pending = *static_cast<PendingFile*>(data);  // the steal may drop the message
  const bool keep_alive = keeps_alive(message);
  GIOStream* connection = soup_server_message_steal_connection(message);
  if (!connection) return;
  GOutputStream* output = g_io_stream_get_output_stream(connection);
  if (!G_IS_FILE_DESCRIPTOR_BASED(output) || !g_output_stream_flush(output, nullptr, nullptr)) {
    g_io_stream_close(connection, nullptr, nullptr);
    g_object_unref(connection);
    return;
  }
  auto* send = new FileSend{pending.server, connection, g_file_descriptor_based_get_fd(G_FILE_DESCRIPTOR_BASED(output)),
                            pending.window.file, static_cast<off_t>(pending.window.start), pending.window.length,
                            keep_alive};
  GSource* writable = g_unix_fd_source_new(send->socket, G_IO_OUT);
  g_source_set_callback(writable, G_SOURCE_FUNC(continue_send), send,
                        [](gpointer sending) { delete static_cast<FileSend*>(sending); });
  g_source_attach(writable, pending.server->context.get());
  g_source_unref(writable);
}

void send_body_after_head(SoupServerMessage* message, LoopbackMediaServer::Impl& server, MediaFileWindow&& window) {
  g_signal_connect_data(message, "wrote-headers", G_CALLBACK(send_file_body),
                        new PendingFile{&server, std::move(window)},
                        [](gpointer pending, GClosure*) { delete static_cast<PendingFile*>(pending); },
                        static_cast<GConnectFlags>(0));
}

// The handler's headers go out in its order and nothing of libsoup's own is
// added: Date was set before the handler ran and is dropped here. Appending
// Content-Length keeps its place (setting it would move it last); a HEAD
// answer names the length of a body it does not carry.
void write_response(SoupServerMessage* message, LoopbackMediaServer::Impl& server, MediaResponse&& response) {
  soup_server_message_set_status(message, response.status, nullptr);
  SoupMessageHeaders* headers = soup_server_message_get_response_headers(message);
  soup_message_headers_remove(headers, "Date");
  for (const auto& [name, value] : response.headers) soup_message_headers_append(headers, name.c_str(), value.c_str());
  // libsoup would turn a 200 into a 206 of its own for a Range header the
  // handler chose to ignore; the handler has read the header already.
  soup_message_headers_remove(soup_server_message_get_request_headers(message), "Range");
  SoupMessageBody* body = soup_server_message_get_response_body(message);
  if (response.file) {
    send_body_after_head(message, server, std::move(*response.file));
  } else if (!response.body.empty()) {
    GBytes* bytes = take_bytes(std::move(response.body));
    soup_message_body_append_bytes(body, bytes);
    g_bytes_unref(bytes);
  }
  soup_message_body_complete(body);
}

void answer(Exchange& exchange, MediaResponse&& response) {
  exchange.answered = true;
  write_response(exchange.message, *exchange.server, std::move(response));
  if (!exchange.paused) return;
  soup_server_message_unpause(exchange.message);
  g_object_unref(exchange.message);
}

// Runs `task` on the thread that iterates `context`: at once when called
// there, else on its next turn.
void run_on(GMainContext* context, std::function<void()> task) {
  g_main_context_invoke_full(
      context, G_PRIORITY_DEFAULT,
      [](gpointer data) {
        (*static_cast<std::function<void()>*>(data))();
        return G_SOURCE_REMOVE;
      },
      new std::function<void()>(std::move(task)), [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
}

// Exactly one Host, and it names this server: a second Host could name
// another site to whoever reads that one. A request target in absolute form
// must name this server too, since it overrides the Host.
bool addressed_to(SoupServerMessage* message, const HeaderList& headers, const LoopbackMediaServer::Impl& server) {
  int hosts = 0;
  bool own = false;
  for (const auto& [name, value] : headers) {
    if (g_ascii_strcasecmp(name.c_str(), "Host") != 0) continue;
    ++hosts;
    own = value == server.host;
  }
  GUri* target = soup_server_message_get_uri(message);
  return hosts == 1 && own && g_strcmp0(g_uri_get_host(target), "127.0.0.1") == 0 &&
         g_uri_get_port(target) == server.port;
}

// Hands the request to the handler; its responder answers on the server's
// thread whichever thread it is called on.
void ask_handler(const LoopbackMediaServer::Impl& impl, const std::shared_ptr<Exchange>& exchange, const char* path) {
  SoupServerMessage* message = exchange->message;
  HeaderList headers = request_headers(message);
  MediaResponder responder(
      [context = impl.context, exchange](MediaResponse response) {
        run_on(context.get(), [exchange, response = std::move(response)]() mutable {
          answer(*exchange, std::move(response));
        });
      },
      MediaResponse{});
  if (!addressed_to(message, headers, impl) || !*impl.handler) return;  // the responder answers 404
  try {
    (*impl.handler)(MediaRequest{soup_server_message_get_method(message), path, std::move(headers), true}, responder);
  } catch (const std::exception&) {
    // A failing handler's responder answers a bare 404, as every refusal is.
  }
}

void handle_request(SoupServer*, SoupServerMessage* message, const char* path, GHashTable*, gpointer data) {
  auto exchange = std::make_shared<Exchange>(Exchange{message, static_cast<LoopbackMediaServer::Impl*>(data)});
  ask_handler(*exchange->server, exchange, path);
  if (exchange->answered) return;
  exchange->paused = true;
  soup_server_message_pause(message);
  g_object_ref(message);
}

Result<int> listen_on_loopback(SoupServer* server) {
  GError* error = nullptr;
  if (!soup_server_listen_local(server, 0, SOUP_SERVER_LISTEN_IPV4_ONLY, &error)) {
    std::string message = error->message;
    g_error_free(error);
    return failure("Could not start the media server: " + message);
  }
  GSList* uris = soup_server_get_uris(server);
  const int port = uris ? g_uri_get_port(static_cast<GUri*>(uris->data)) : -1;
  g_slist_free_full(uris, reinterpret_cast<GDestroyNotify>(g_uri_unref));
  if (port <= 0) return failure("Could not start the media server: no port was assigned.");
  return port;
}

// The server's thread: libsoup's objects are made, used and dropped here
// only, on this thread's own context. `listening` learns the port or why
// there is none; the loop then runs until the server is stopped.
void serve(LoopbackMediaServer::Impl& impl, std::promise<Status>& listening) {
  serving_thread = true;
  // sendfile to a socket the client has closed fails with EPIPE; unblocked,
  // its SIGPIPE would end the process.
  sigset_t broken_pipe;
  sigemptyset(&broken_pipe);
  sigaddset(&broken_pipe, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &broken_pipe, nullptr);
  g_main_context_push_thread_default(impl.context.get());
  // Raw paths: the handler sees the path as sent, never percent-decoded.
  impl.server = SOUP_SERVER(g_object_new(SOUP_TYPE_SERVER, "raw-paths", TRUE, nullptr));
  soup_server_add_handler(impl.server, nullptr, handle_request, &impl, nullptr);
  const Result<int> port = listen_on_loopback(impl.server);
  if (port) {
    impl.port = *port;
    impl.host = "127.0.0.1:" + std::to_string(*port);
    listening.set_value(success());
    g_main_loop_run(impl.loop);
    soup_server_disconnect(impl.server);
  } else {
    listening.set_value(Error{port.error()});
  }
  g_object_unref(impl.server);
  g_main_context_pop_thread_default(impl.context.get());
}

}  // namespace

LoopbackMediaServer::LoopbackMediaServer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

LoopbackMediaServer::~LoopbackMediaServer() = default;

bool LoopbackMediaServer::on_server_thread() { return serving_thread; }

Result<std::unique_ptr<LoopbackMediaServer>> LoopbackMediaServer::start(const MediaHandler& handler) {
  auto impl = std::make_unique<Impl>(handler);
  std::promise<Status> listening;
  std::future<Status> listened = listening.get_future();
  impl->thread = std::thread(serve, std::ref(*impl), std::ref(listening));
  const Status status = listened.get();
  if (!status) {
    impl->thread.join();
    return Error{status.error()};
  }
  std::unique_ptr<LoopbackMediaServer> server(new LoopbackMediaServer(std::move(impl)));
  server->origin_ = "http://" + server->impl_->host;
  return server;
}

}  // namespace pelorin
