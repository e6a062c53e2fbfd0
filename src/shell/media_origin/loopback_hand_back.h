#pragma once
// Connections of the loopback media origin taken from libsoup after the
// head of an answer and given back to it for the next request. libsoup,
// once it has finished an answer on a kept connection itself, no longer
// notices that the client has gone nor that the idle limit shut the socket
// down: the connection would keep its descriptor and its slot for good.
// Every connection therefore comes back to libsoup after each answer as a
// new one, which it watches from the start.
#include <libsoup/soup.h>

#include <string>
#include <string_view>

#include "shell/media_origin/connection_table.h"

namespace pelorin {

// Where a connection goes back to. Used on the server's thread only.
struct ConnectionHome {
  SoupServer* server;
  GMainContext* context;
  ConnectionTable* connections;
};

// libsoup's rule for keeping a connection after an answer: HTTP/1.1 unless
// either side said "close"; HTTP/1.0 only when the answer says Keep-Alive.
bool keeps_alive(SoupServerMessage* message);

// Whether bytes of the client's wait to be read on `connection`, just taken
// from libsoup: read ahead into libsoup's own buffer, or still in the
// socket. Asked before the answer's body goes out, it tells a client that
// sends ahead of the answers from one that merely answers fast.
bool has_read_ahead(GIOStream* connection);

// Takes the connection of `message` from libsoup and closes it, after
// offering `last_words` once without waiting: a client that reads nothing
// must not hold the server's thread, and it is closed either way.
void end_connection(SoupServerMessage* message, std::string_view last_words = {});

// Gives `connection`, taken from libsoup and now done with its answer, back
// to the server for the next request of the connection of `peer`, served
// on the descriptor `socket`; closes it when that fails. `read_ahead` is
// has_read_ahead from before the answer's body. The caller keeps its own
// reference.
void hand_back(const ConnectionHome& home, const std::string& peer, GIOStream* connection, int socket,
               bool read_ahead);

}  // namespace pelorin
