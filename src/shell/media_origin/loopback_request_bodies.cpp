#include "shell/media_origin/loopback_request_bodies.h"

#include <algorithm>

#include "shell/media_origin/loopback_hand_back.h"

namespace pelorin {

namespace {

bool digits_only(std::string_view value) {
  return !value.empty() && std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A decimal length as its digits without leading zeros ("" for zero).
std::string_view significant_digits(std::string_view value) {
  value.remove_prefix(std::min(value.find_first_not_of('0'), value.size()));
  return value;
}

}  // namespace

RequestFraming request_framing(const std::vector<std::string_view>& content_lengths, bool transfer_encoding) {
  if (transfer_encoding) return RequestFraming::kBody;
  if (!std::all_of(content_lengths.begin(), content_lengths.end(), digits_only)) return RequestFraming::kMalformed;
  if (content_lengths.empty()) return RequestFraming::kNoBody;
  // Lengths that disagree leave the body's end to whoever reads which one.
  const std::string_view length = significant_digits(content_lengths.front());
  const bool agree = std::all_of(content_lengths.begin(), content_lengths.end(),
                                 [length](std::string_view value) { return significant_digits(value) == length; });
  if (!agree) return RequestFraming::kMalformed;
  return length.empty() ? RequestFraming::kNoBody : RequestFraming::kBody;
}

namespace {

struct FramingHeaders {
  std::vector<std::string> content_lengths;
  bool transfer_encoding = false;
};

// Read from the headers as received, every one of them: libsoup's own
// reading takes "-1" for a length.
FramingHeaders framing_headers(SoupServerMessage* message) {
  FramingHeaders found;
  soup_message_headers_foreach(
      soup_server_message_get_request_headers(message),
      [](const char* name, const char* value, gpointer data) {
        auto& headers = *static_cast<FramingHeaders*>(data);
        if (g_ascii_strcasecmp(name, "Content-Length") == 0) headers.content_lengths.emplace_back(value);
        if (g_ascii_strcasecmp(name, "Transfer-Encoding") == 0) headers.transfer_encoding = true;
      },
      &found);
  return found;
}

RequestFraming framing_of(SoupServerMessage* message) {
  const FramingHeaders headers = framing_headers(message);
  return request_framing({headers.content_lengths.begin(), headers.content_lengths.end()}, headers.transfer_encoding);
}

constexpr std::string_view kTooLarge =
    "HTTP/1.1 413 Payload Too Large\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
constexpr std::string_view kBadRequest = "HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";

// The connection is taken from libsoup before it reads the body and closed
// after the refusal; the unread body dies with it.
void refuse_body(SoupServerMessage* message, gpointer) {
  const RequestFraming framing = framing_of(message);
  if (framing == RequestFraming::kNoBody) return;
  end_connection(message, framing == RequestFraming::kBody ? kTooLarge : kBadRequest);
}

void watch_request(SoupServer*, SoupServerMessage* message, gpointer) {
  g_signal_connect(message, "got-headers", G_CALLBACK(refuse_body), nullptr);
}

}  // namespace

void refuse_request_bodies(SoupServer* server) {
  g_signal_connect(server, "request-started", G_CALLBACK(watch_request), nullptr);
}

}  // namespace pelorin
