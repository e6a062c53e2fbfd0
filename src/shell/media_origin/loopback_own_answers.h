#pragma once
// Answers that libsoup writes by itself, which never reach the media
// handler: its 404 for "OPTIONS *", its 400 for a request line in absolute
// form with another scheme. After such an answer on a kept connection
// libsoup notices neither the client leaving nor the idle limit, so the
// connection would hold its descriptor and its slot for good. These
// requests are no browser's; their connection is closed once the head of
// the answer is out.
#include <libsoup/soup.h>

namespace pelorin {

// Marks `message` as answered by the media handler; called before its head
// is written.
void mark_handler_answer(SoupServerMessage* message);

// Watches every request of `server`. Used on the server's thread only.
void close_after_own_answers(SoupServer* server);

}  // namespace pelorin
