#pragma once
// Connections of the loopback media origin taken from libsoup after an
// answer and given back to it for the next request. libsoup, once it has
// written an answer on a kept connection itself, no longer notices that the
// client has gone nor that the idle limit shut the socket down: the
// connection would keep its descriptor and its slot for good. Every
// connection therefore comes back to libsoup after each answer as a new
// one, which it watches from the start.
#include <libsoup/soup.h>

#include <string>

#include "shell/connection_table.h"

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

// Gives `connection`, taken from libsoup after a complete answer and served
// on the descriptor `socket`, back to the server for the next request of
// the connection of `peer`; closes it when that fails. The caller keeps its
// own reference.
void hand_back(const ConnectionHome& home, const std::string& peer, GIOStream* connection, int socket);

// Once libsoup has written the whole answer to `message`, takes its
// connection and gives it back, or closes it when it is not to be kept.
void hand_back_after_answer(SoupServerMessage* message, const ConnectionHome& home);

}  // namespace pelorin
