#pragma once
// The media origin reads no request body: a request that announces one, or
// whose framing is anything but plain, is refused and its connection closed
// once its head is read, before a byte of the body is taken in. libsoup
// would otherwise gather the whole body in memory before any handler runs,
// however large it is said to be, and it reads "Content-Length: -1" as a
// length it then buffers.
#include <libsoup/soup.h>

#include <string>
#include <string_view>
#include <vector>

namespace pelorin {

// How a request's head frames its body: no body (no Transfer-Encoding, and
// every Content-Length exactly a decimal 0), a body announced (answered
// 413), or a framing that cannot be trusted (answered 400): a Content-Length
// that is not plain decimal digits, or two that give different lengths.
enum class RequestFraming { kNoBody, kBody, kMalformed };

// `content_lengths`: the values of every Content-Length header, as sent.
RequestFraming request_framing(const std::vector<std::string_view>& content_lengths, bool transfer_encoding);

// Watches every request of `server` from its head on. Used on the server's
// thread only.
void refuse_request_bodies(SoupServer* server);

}  // namespace pelorin
