#pragma once
// The body of a loopback media answer, sent by us after libsoup has written
// the head: a window of an open file goes from the page cache to the socket
// by sendfile, bytes in memory by send from where they lie (the built-in
// media from the executable's own bytes), in bounded pieces either way. The
// connection is taken from libsoup once the head is out and then goes back
// to it for the next request, or is closed when the send cannot finish.
#include <libsoup/soup.h>

#include <string>
#include <string_view>
#include <variant>

#include "shell/media_handler.h"
#include "shell/media_origin/loopback_hand_back.h"

namespace pelorin {

// A window of an open file, or bytes owned or lasting (empty for an answer
// without a body).
using AnswerBody = std::variant<MediaFileWindow, std::string, std::string_view>;

// Sends `body` after the head of `message`, which must carry an empty,
// completed body of libsoup's and the body's Content-Length, if any.
void send_body_after_head(SoupServerMessage* message, const ConnectionHome& home, AnswerBody&& body);

}  // namespace pelorin
