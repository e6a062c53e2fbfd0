#include "shell/media_origin/loopback_media_server.h"

#include <libsoup/soup.h>
#include <signal.h>

#include <functional>
#include <future>
#include <memory>
#include <thread>
#include <variant>

#include "shell/downloads/download_name.h"
#include "shell/media_origin/loopback_connections.h"
#include "shell/media_origin/loopback_file_send.h"
#include "shell/media_origin/loopback_own_answers.h"
#include "shell/media_origin/loopback_request_bodies.h"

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
  Impl(const MediaHandler& media_handler, ConnectionLimits connection_limits)
      : context(g_main_context_new(), g_main_context_unref),
        loop(g_main_loop_new(context.get(), FALSE)),
        handler(&media_handler),
        limits(connection_limits) {}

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
  ConnectionLimits limits;
  std::thread thread;
  // Used on the server's thread only.
  SoupServer* server = nullptr;
  LoopbackConnections* connections = nullptr;  // while serving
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

// The handler's headers go out in its order and nothing of libsoup's own is
// added: Date was set before the handler ran and is dropped here. Appending
// Content-Length keeps its place (setting it would move it last); a HEAD
// answer names the length of a body it does not carry.
void write_response(SoupServerMessage* message, LoopbackMediaServer::Impl& server, MediaResponse&& response) {
  mark_handler_answer(message);
  soup_server_message_set_status(message, response.status, nullptr);
  SoupMessageHeaders* headers = soup_server_message_get_response_headers(message);
  soup_message_headers_remove(headers, "Date");
  for (const auto& [name, value] : response.headers) soup_message_headers_append(headers, name.c_str(), value.c_str());
  // libsoup would turn a 200 into a 206 of its own for a Range header the
  // handler chose to ignore; the handler has read the header already.
  soup_message_headers_remove(soup_server_message_get_request_headers(message), "Range");
  SoupMessageBody* body = soup_server_message_get_response_body(message);
  const ConnectionHome home{server.server, server.context.get(), &server.connections->table()};
  if (response.file) {
    send_body_after_head(message, home, std::move(*response.file));
  } else {
    send_body_after_head(message, home, std::visit([](auto&& bytes) -> AnswerBody { return std::move(bytes); },
                                                   std::move(response.body)));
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
    const char* query = g_uri_get_query(soup_server_message_get_uri(message));
    (*impl.handler)(MediaRequest{soup_server_message_get_method(message), path, std::move(headers), true,
                                 names_download(query)},
                    responder);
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

// Serves until the loop is told to quit, then ends every connection.
void serve_connections(LoopbackMediaServer::Impl& impl, std::promise<Status>& listening) {
  auto connections = LoopbackConnections::start(impl.server, impl.context.get(), impl.limits);
  if (!connections) {
    listening.set_value(Error{connections.error()});
    return;
  }
  impl.connections = connections->get();
  impl.port = (*connections)->port();
  impl.host = "127.0.0.1:" + std::to_string(impl.port);
  listening.set_value(success());
  g_main_loop_run(impl.loop);
  impl.connections = nullptr;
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
  refuse_request_bodies(impl.server);
  close_after_own_answers(impl.server);
  serve_connections(impl, listening);
  g_object_unref(impl.server);
  g_main_context_pop_thread_default(impl.context.get());
}

}  // namespace

LoopbackMediaServer::LoopbackMediaServer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

LoopbackMediaServer::~LoopbackMediaServer() = default;

bool LoopbackMediaServer::on_server_thread() { return serving_thread; }

Result<std::unique_ptr<LoopbackMediaServer>> LoopbackMediaServer::start(const MediaHandler& handler,
                                                                         ConnectionLimits limits) {
  auto impl = std::make_unique<Impl>(handler, limits);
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
