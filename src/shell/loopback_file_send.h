#pragma once
// A window of an open file sent as the body of a loopback media answer: the
// connection is taken from libsoup once it has written the head, the bytes
// go from the page cache to the socket by sendfile in bounded pieces, never
// through a buffer of ours, and the connection then goes back to libsoup for
// the next request, or is closed when the send cannot finish.
#include <libsoup/soup.h>

#include "shell/loopback_hand_back.h"
#include "shell/media_handler.h"

namespace pelorin {

// Sends `window` after the head of `message`, which must carry an empty,
// completed body and the window's Content-Length.
void send_window_after_head(SoupServerMessage* message, const ConnectionHome& home, MediaFileWindow&& window);

}  // namespace pelorin
