#include "shell/loopback_media_server.h"

#include <libsoup/soup.h>

#include "shell/main_thread.h"

namespace pelorin {

struct LoopbackMediaServer::Impl {
  SoupServer* server = nullptr;
  const MediaHandler* handler = nullptr;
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

// The handler's headers go out in its order and nothing of libsoup's own is
// added: Date was set before the handler ran and is dropped here. Appending
// Content-Length keeps its place (setting it would move it last); a HEAD
// answer names the length of a body it does not carry.
void send_response(SoupServerMessage* message, MediaResponse&& response) {
  soup_server_message_set_status(message, response.status, nullptr);
  SoupMessageHeaders* headers = soup_server_message_get_response_headers(message);
  soup_message_headers_remove(headers, "Date");
  for (const auto& [name, value] : response.headers) soup_message_headers_append(headers, name.c_str(), value.c_str());
  // libsoup would turn a 200 into a 206 of its own for a Range header the
  // handler chose to ignore; the handler has read the header already.
  soup_message_headers_remove(soup_server_message_get_request_headers(message), "Range");
  SoupMessageBody* body = soup_server_message_get_response_body(message);
  if (!response.body.empty()) {
    GBytes* bytes = take_bytes(std::move(response.body));
    soup_message_body_append_bytes(body, bytes);
    g_bytes_unref(bytes);
  }
  soup_message_body_complete(body);
  soup_server_message_unpause(message);
  g_object_unref(message);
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

void handle_request(SoupServer*, SoupServerMessage* message, const char* path, GHashTable*, gpointer data) {
  const auto* impl = static_cast<LoopbackMediaServer::Impl*>(data);
  HeaderList headers = request_headers(message);
  soup_server_message_pause(message);
  g_object_ref(message);
  MediaResponder responder(
      [message](MediaResponse response) {
        post_to_main_thread([message, response = std::move(response)]() mutable {
          send_response(message, std::move(response));
        });
      },
      MediaResponse{});
  if (!addressed_to(message, headers, *impl) || !*impl->handler) return;  // the responder answers 404
  try {
    (*impl->handler)(MediaRequest{soup_server_message_get_method(message), path, std::move(headers)}, responder);
  } catch (const std::exception&) {
    // A failing handler's responder answers a bare 404, as every refusal is.
  }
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

}  // namespace

LoopbackMediaServer::LoopbackMediaServer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

LoopbackMediaServer::~LoopbackMediaServer() {
  soup_server_disconnect(impl_->server);
  g_object_unref(impl_->server);
}

Result<std::unique_ptr<LoopbackMediaServer>> LoopbackMediaServer::start(const MediaHandler& handler) {
  auto impl = std::make_unique<Impl>();
  // Raw paths: the handler sees the path as sent, never percent-decoded.
  impl->server = SOUP_SERVER(g_object_new(SOUP_TYPE_SERVER, "raw-paths", TRUE, nullptr));
  impl->handler = &handler;
  auto port = listen_on_loopback(impl->server);
  if (!port) {
    g_object_unref(impl->server);
    return Error{port.error()};
  }
  impl->port = *port;
  impl->host = "127.0.0.1:" + std::to_string(*port);
  soup_server_add_handler(impl->server, nullptr, handle_request, impl.get(), nullptr);
  std::unique_ptr<LoopbackMediaServer> server(new LoopbackMediaServer(std::move(impl)));
  server->origin_ = "http://" + server->impl_->host;
  return server;
}

}  // namespace pelorin
