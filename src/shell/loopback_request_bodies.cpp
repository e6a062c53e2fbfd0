#include "shell/loopback_request_bodies.h"

#include <string_view>

namespace pelorin {

namespace {

// A body is announced by a Content-Length above 0 or by any
// Transfer-Encoding, which libsoup would read as chunks.
bool announces_body(SoupServerMessage* message) {
  SoupMessageHeaders* headers = soup_server_message_get_request_headers(message);
  if (soup_message_headers_get_one(headers, "Transfer-Encoding")) return true;
  return soup_message_headers_get_encoding(headers) == SOUP_ENCODING_CONTENT_LENGTH &&
         soup_message_headers_get_content_length(headers) > 0;
}

constexpr std::string_view kRefusal =
    "HTTP/1.1 413 Payload Too Large\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";

// The connection is taken from libsoup before it reads the body and closed
// after the refusal; the unread body dies with it. The refusal is offered
// once without waiting: a client that reads nothing must not hold the
// server's thread, and it is closed either way.
void refuse_body(SoupServerMessage* message, gpointer) {
  if (!announces_body(message)) return;
  GIOStream* connection = soup_server_message_steal_connection(message);
  if (!connection) return;
  GOutputStream* output = g_io_stream_get_output_stream(connection);
  if (G_IS_POLLABLE_OUTPUT_STREAM(output)) {
    g_pollable_output_stream_write_nonblocking(G_POLLABLE_OUTPUT_STREAM(output), kRefusal.data(), kRefusal.size(),
                                               nullptr, nullptr);
  }
  g_io_stream_close(connection, nullptr, nullptr);
  g_object_unref(connection);
}

void watch_request(SoupServer*, SoupServerMessage* message, gpointer) {
  g_signal_connect(message, "got-headers", G_CALLBACK(refuse_body), nullptr);
}

}  // namespace

void refuse_request_bodies(SoupServer* server) {
  g_signal_connect(server, "request-started", G_CALLBACK(watch_request), nullptr);
}

}  // namespace pelorin
