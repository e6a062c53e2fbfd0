#pragma once
// The media origin reads no request body: a request that announces one is
// answered 413 and its connection closed once its head is read, before a
// byte of the body is taken in. libsoup would otherwise gather the whole
// body in memory before any handler runs, however large it is said to be.
#include <libsoup/soup.h>

namespace pelorin {

// Watches every request of `server` from its head on. Used on the server's
// thread only.
void refuse_request_bodies(SoupServer* server);

}  // namespace pelorin
