#include "shell/media_origin/loopback_own_answers.h"

#include "shell/media_origin/loopback_hand_back.h"

namespace pelorin {

namespace {

constexpr char kHandlerAnswer[] = "pelorin-handler-answer";

// libsoup writes the head straight to the socket, and its own answers
// carry no body.
void close_unless_handler_answer(SoupServerMessage* message, gpointer) {
  if (!g_object_get_data(G_OBJECT(message), kHandlerAnswer)) end_connection(message);
}

void watch_request(SoupServer*, SoupServerMessage* message, gpointer) {
  g_signal_connect(message, "wrote-headers", G_CALLBACK(close_unless_handler_answer), nullptr);
}

}  // namespace

void mark_handler_answer(SoupServerMessage* message) {
  g_object_set_data(G_OBJECT(message), kHandlerAnswer, GINT_TO_POINTER(1));
}

void close_after_own_answers(SoupServer* server) {
  g_signal_connect(server, "request-started", G_CALLBACK(watch_request), nullptr);
}

}  // namespace pelorin
