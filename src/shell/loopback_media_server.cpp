#include "shell/loopback_media_server.h"

#include <libsoup/soup.h>

#include "shell/main_thread.h"

namespace pelorin {

struct LoopbackMediaServer::Impl {
  SoupServer* server = nullptr;
  const MediaHandler* handler = nullptr;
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

void send_response(SoupServerMessage* message, const MediaResponse& response) {
  soup_server_message_set_status(message, response.status, nullptr);
  SoupMessageHeaders* headers = soup_server_message_get_response_headers(message);
  for (const auto& [name, value] : response.headers) {
    if (g_ascii_strcasecmp(name.c_str(), "Content-Length") == 0) {
      // A HEAD answer names the length of a body it does not carry.
      soup_message_headers_set_content_length(headers, g_ascii_strtoll(value.c_str(), nullptr, 10));
    } else {
      soup_message_headers_append(headers, name.c_str(), value.c_str());
    }
  }
  if (!response.body.empty()) {
    soup_message_body_append(soup_server_message_get_response_body(message), SOUP_MEMORY_COPY, response.body.data(),
                             response.body.size());
  }
  soup_message_body_complete(soup_server_message_get_response_body(message));
  soup_server_message_unpause(message);
  g_object_unref(message);
}

void handle_request(SoupServer*, SoupServerMessage* message, const char* path, GHashTable*, gpointer data) {
  const auto* impl = static_cast<LoopbackMediaServer::Impl*>(data);
  const char* host = soup_message_headers_get_one(soup_server_message_get_request_headers(message), "Host");
  soup_server_message_pause(message);
  g_object_ref(message);
  MediaResponder responder(
      [message](MediaResponse response) {
        post_to_main_thread([message, response = std::move(response)] { send_response(message, response); });
      },
      MediaResponse{});
  if (!host || impl->host != host || !*impl->handler) return;  // the responder answers 404
  try {
    (*impl->handler)(MediaRequest{soup_server_message_get_method(message), path, request_headers(message)},
                     responder);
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
  impl->server = soup_server_new(nullptr, nullptr);
  impl->handler = &handler;
  auto port = listen_on_loopback(impl->server);
  if (!port) {
    g_object_unref(impl->server);
    return Error{port.error()};
  }
  impl->host = "127.0.0.1:" + std::to_string(*port);
  soup_server_add_handler(impl->server, nullptr, handle_request, impl.get(), nullptr);
  std::unique_ptr<LoopbackMediaServer> server(new LoopbackMediaServer(std::move(impl)));
  server->origin_ = "http://" + server->impl_->host;
  return server;
}

}  // namespace pelorin
