#pragma once
// The page's side of the shell over WebKit: admits the bridge's messages
// through the IPC gate, runs the shell's own commands (listen, unlisten,
// emit, emit-to, destroy), hands the others to the command handler, and
// delivers events to the page's listeners. Main thread only, except emit()
// and the replies it hands to commands.
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "shell/command_handler.h"
#include "shell/event_sink.h"
#include "shell/ipc_gate.h"

typedef struct _WebKitUserContentManager WebKitUserContentManager;
typedef struct _WebKitScriptMessageReply WebKitScriptMessageReply;
typedef struct _JSCValue JSCValue;

namespace pelorin {

class PageChannel final : public EventSink {
 public:
  PageChannel(IpcGate gate, const CommandHandler& commands, std::function<void()> destroy_window);
  PageChannel(const PageChannel&) = delete;
  PageChannel& operator=(const PageChannel&) = delete;
  ~PageChannel() override;

  // Registers the bridge's message handler and injects the bridge script.
  void attach(WebKitUserContentManager* manager, std::string_view media_origin);

  void emit(std::string name, std::string payload_json) override;

  // True while the living page has a listener for `event`.
  bool listens(std::string_view event) const;

  // A new document was committed in the main frame: its listeners start
  // afresh.
  void document_committed(std::string url);
  // The web process ended: nobody listens until a document is committed.
  void page_died();

  // Answers one message of the bridge (the signal handler's body).
  void receive(JSCValue* value, WebKitScriptMessageReply* reply);

 private:
  struct ScriptReply;

  Reply reply_to(std::unique_ptr<ScriptReply> answer);
  void hold_answer(std::uint64_t message, std::string text);
  void run_shell_command(const std::string& name, const std::string& args_json, Reply reply);
  void wait_for_events(std::unique_ptr<ScriptReply> reply);
  void deliver(const std::string& name, nlohmann::json payload);
  void schedule_flush();
  void flush_events();
  void release_answers();
  void answer_held();
  static int on_release_timer(void* channel);
  static int on_flush_timer(void* channel);
  void forget_document();

  IpcGate gate_;
  const CommandHandler& commands_;
  std::function<void()> destroy_window_;
  std::string committed_url_;
  bool page_alive_ = true;
  std::map<std::uint64_t, std::string> listeners_;  // id -> event name
  std::uint64_t next_listener_ = 1;
  nlohmann::json queued_events_ = nlohmann::json::array();
  std::unique_ptr<ScriptReply> waiting_for_events_;
  // The web engine's answer objects never leave the main thread: a command
  // may drop its reply on a pool thread, so the reply names its message by
  // number and the answer object waits here.
  std::map<std::uint64_t, std::unique_ptr<ScriptReply>> unanswered_;
  std::uint64_t next_message_ = 1;
  struct HeldAnswer {
    std::unique_ptr<ScriptReply> reply;
    std::string text;
  };
  std::vector<HeldAnswer> held_answers_;  // answers waiting for earlier events to go out
  std::chrono::steady_clock::time_point last_flush_{};
  unsigned release_timer_ = 0;  // the GLib source that answers held answers anyway, or 0
  unsigned flush_timer_ = 0;  // the GLib source that sends the queued events, or 0
};

}  // namespace pelorin
