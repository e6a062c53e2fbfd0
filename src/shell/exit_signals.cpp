/*
 * Blocks the exit signals in the calling thread, then starts one detached thread that unblocks
 * them and only sleeps, so a signal always finds a thread to be taken on.
 */
#include "shell/exit_signals.h"

#include <pthread.h>
#include <unistd.h>

#include <cstring>

namespace pelorin {
namespace {

sigset_t exit_signals() {
  sigset_t signals;
  sigemptyset(&signals);
  for (int signal_number : kExitSignals) sigaddset(&signals, signal_number);
  return signals;
}

void* receive_exit_signals(void*) {
  const sigset_t signals = exit_signals();
  pthread_sigmask(SIG_UNBLOCK, &signals, nullptr);
  // pause returns after each handled signal, so the loop waits again for the next one.
  for (;;) pause();
}

}  // namespace

Status keep_exit_signals_from_web_processes() {
  const sigset_t signals = exit_signals();
  if (int error = pthread_sigmask(SIG_BLOCK, &signals, nullptr); error != 0) return failure(std::strerror(error));
  pthread_t receiver;
  if (int error = pthread_create(&receiver, nullptr, receive_exit_signals, nullptr); error != 0) {
    return failure(std::strerror(error));
  }
  pthread_detach(receiver);
  return success();
}

}  // namespace pelorin
