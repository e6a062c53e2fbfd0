#include "shell/page_channel.h"

#include <webkit2/webkit2.h>

#include <algorithm>
#include <stdexcept>

#include "shell/bridge_script.h"
#include "shell/main_thread.h"

namespace pelorin {

// One message's answer, kept until it is given; WebKit answers it only on the
// main thread. The answer travels as the reply's error message, plain text
// that needs no script value: a value would have to be made in the script
// context the message arrived in, which the web engine discards after a
// pause of a few seconds, and a late answer (a dialog left open, a long
// export) then holds and finally destroys a context the engine has let go.
struct PageChannel::ScriptReply {
  WebKitScriptMessageReply* reply;

  explicit ScriptReply(WebKitScriptMessageReply* r) : reply(webkit_script_message_reply_ref(r)) {}
  ~ScriptReply() { webkit_script_message_reply_unref(reply); }
  ScriptReply(const ScriptReply&) = delete;
  ScriptReply& operator=(const ScriptReply&) = delete;

  void answer(const std::string& text) { webkit_script_message_reply_return_error_message(reply, text.c_str()); }
};

namespace {

gboolean on_script_message(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                           gpointer channel) {
  static_cast<PageChannel*>(channel)->receive(value, reply);
  return TRUE;
}

std::string message_text(JSCValue* value) {
  if (!jsc_value_is_string(value)) return {};
  gchar* text = jsc_value_to_string(value);
  std::string owned = text ? text : "";
  g_free(text);
  return owned;
}

// Events that come faster than this go to the page together: a burst, such
// as an export's progress (one event per 256 KiB read), then costs the page
// one round trip a frame instead of one per event.
constexpr std::chrono::milliseconds kEventBatchInterval{16};
constexpr std::chrono::milliseconds kLongestAnswerHold{500};

Error invalid_shell_args(const std::string& name) {
  return failure("invalid args for command " + name + ".");
}

// The string member `key` of the arguments, or nothing.
std::optional<std::string> string_arg(const nlohmann::json& args, const char* key) {
  auto found = args.find(key);
  if (found == args.end() || !found->is_string()) return std::nullopt;
  return found->get<std::string>();
}

}  // namespace

PageChannel::PageChannel(IpcGate gate, const CommandHandler& commands, std::function<void()> destroy_window)
    : gate_(std::move(gate)), commands_(commands), destroy_window_(std::move(destroy_window)) {}

PageChannel::~PageChannel() {
  if (flush_timer_ != 0) g_source_remove(flush_timer_);
  if (release_timer_ != 0) g_source_remove(release_timer_);
}

void PageChannel::attach(WebKitUserContentManager* manager, std::string_view media_origin) {
  g_signal_connect(manager, (std::string("script-message-with-reply-received::") + kBridgeHandlerName).c_str(),
                   G_CALLBACK(on_script_message), this);
  webkit_user_content_manager_register_script_message_handler_with_reply(manager, kBridgeHandlerName, nullptr);
  const std::string source = bridge_script(gate_.secret(), media_origin);
  const gchar* const app_pages[] = {"app://localhost/*", nullptr};
  WebKitUserScript* script =
      webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, app_pages, nullptr);
  webkit_user_content_manager_add_script(manager, script);
  webkit_user_script_unref(script);
}

void PageChannel::receive(JSCValue* value, WebKitScriptMessageReply* reply) {
  auto answer = std::make_unique<ScriptReply>(reply);
  auto message = gate_.admit(message_text(value), committed_url_);
  if (!message) {
    answer->answer(bridge_failure(message.error()));
    return;
  }
  if (message->kind == MessageKind::events) {
    wait_for_events(std::move(answer));
    return;
  }
  Reply to_page = reply_to(std::move(answer));
  // Nothing may escape into WebKit's signal emission: a failing handler
  // answers with its failure.
  try {
    if (is_shell_command(message->name)) {
      run_shell_command(message->name, message->args_json, to_page);
    } else if (commands_) {
      commands_(message->name, message->args_json, to_page);
    }
  } catch (const std::exception& error) {
    to_page(failure(error.what()));
  }
}

// Answers go through the main queue, and the events queued before them go
// first, so that they keep their order with events. The channel outlives
// the main loop, which runs these tasks.
Reply PageChannel::reply_to(std::unique_ptr<ScriptReply> answer) {
  const std::uint64_t message = next_message_++;
  unanswered_.emplace(message, std::move(answer));
  return Reply(
      [this, message](Result<std::string> result) {
        std::string text = result ? bridge_success(*result) : bridge_failure(result.error());
        post_to_main_thread(
            [this, message, text = std::move(text)]() mutable { hold_answer(message, std::move(text)); });
      },
      failure(kUnansweredCommandText));
}

void PageChannel::hold_answer(std::uint64_t message, std::string text) {
  auto found = unanswered_.find(message);
  if (found == unanswered_.end()) return;
  held_answers_.push_back({std::move(found->second), std::move(text)});
  unanswered_.erase(found);
  release_answers();
}

void PageChannel::run_shell_command(const std::string& name, const std::string& args_json, Reply reply) {
  const auto args = nlohmann::json::parse(args_json, nullptr, false);
  if (name == "destroy") {
    reply(std::string("null"));
    post_to_main_thread(destroy_window_);
    return;
  }
  if (name == "listen") {
    auto event = string_arg(args, "event");
    if (!event) return reply(invalid_shell_args(name));
    const std::uint64_t id = next_listener_++;
    listeners_.emplace(id, std::move(*event));
    return reply(std::to_string(id));
  }
  if (name == "unlisten") {
    auto id = args.is_object() ? args.find("id") : args.end();
    if (!args.is_object() || id == args.end() || !id->is_number_unsigned()) return reply(invalid_shell_args(name));
    listeners_.erase(id->get<std::uint64_t>());
    return reply(std::string("null"));
  }
  // emit and emit-to: an event from the page to the listeners of the one
  // window there is.
  auto event = string_arg(args, "event");
  auto target = string_arg(args, "target");
  if (!event || (name == "emit-to" && !target)) return reply(invalid_shell_args(name));
  auto payload = args.find("payload");
  if (name == "emit" || *target == "main") deliver(*event, payload == args.end() ? nullptr : *payload);
  reply(std::string("null"));
}

void PageChannel::emit(std::string name, std::string payload_json) {
  auto payload = nlohmann::json::parse(payload_json, nullptr, false);
  if (payload.is_discarded()) throw std::invalid_argument("event " + name + " has a payload that is not JSON");
  post_to_main_thread([this, name = std::move(name), payload = std::move(payload)]() mutable {
    deliver(name, std::move(payload));
  });
}

bool PageChannel::listens(std::string_view event) const {
  if (!page_alive_) return false;
  for (const auto& [id, name] : listeners_) {
    if (name == event) return true;
  }
  return false;
}

void PageChannel::deliver(const std::string& name, nlohmann::json payload) {
  if (!listens(name)) return;
  queued_events_.push_back({{"event", name}, {"payload", std::move(payload)}});
  schedule_flush();
}

void PageChannel::wait_for_events(std::unique_ptr<ScriptReply> reply) {
  if (waiting_for_events_) waiting_for_events_->answer(bridge_success("[]"));
  waiting_for_events_ = std::move(reply);
  if (held_answers_.empty()) {
    schedule_flush();
  } else {
    release_answers();
  }
}

// An answer waits until the events queued before it have reached the page:
// when the page is not listening at that moment (it is still handling the
// previous batch), the answer would otherwise overtake them, and a job's
// last progress would arrive after its result. A page that stopped
// listening still gets its answers after a short wait.
void PageChannel::release_answers() {
  flush_events();
  if (queued_events_.empty()) {
    answer_held();
  } else if (release_timer_ == 0) {
    release_timer_ = g_timeout_add(kLongestAnswerHold.count(), on_release_timer, this);
  }
}

void PageChannel::answer_held() {
  if (release_timer_ != 0) g_source_remove(release_timer_);
  release_timer_ = 0;
  auto ready = std::move(held_answers_);
  held_answers_.clear();
  for (auto& held : ready) held.reply->answer(held.text);
}

int PageChannel::on_release_timer(void* channel) {
  auto* self = static_cast<PageChannel*>(channel);
  self->release_timer_ = 0;
  self->answer_held();
  return G_SOURCE_REMOVE;
}

// Sends the queued events at once when none went out for a batch interval,
// else once the interval is over.
void PageChannel::schedule_flush() {
  if (flush_timer_ != 0 || queued_events_.empty()) return;
  const auto since = std::chrono::steady_clock::now() - last_flush_;
  if (since >= kEventBatchInterval) {
    flush_events();
    return;
  }
  const auto wait = std::chrono::ceil<std::chrono::milliseconds>(kEventBatchInterval - since);
  flush_timer_ = g_timeout_add(static_cast<guint>(std::max<std::int64_t>(wait.count(), 1)), on_flush_timer, this);
}

int PageChannel::on_flush_timer(void* channel) {
  auto* self = static_cast<PageChannel*>(channel);
  self->flush_timer_ = 0;
  self->flush_events();
  return G_SOURCE_REMOVE;
}

void PageChannel::flush_events() {
  if (!waiting_for_events_ || queued_events_.empty()) return;
  const std::string batch = queued_events_.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  queued_events_ = nlohmann::json::array();
  last_flush_ = std::chrono::steady_clock::now();
  auto reply = std::move(waiting_for_events_);
  reply->answer(bridge_success(batch));
}

void PageChannel::forget_document() {
  listeners_.clear();
  queued_events_ = nlohmann::json::array();
  waiting_for_events_.reset();
}

void PageChannel::document_committed(std::string url) {
  forget_document();
  committed_url_ = std::move(url);
  page_alive_ = true;
}

void PageChannel::page_died() {
  forget_document();
  page_alive_ = false;
}

}  // namespace pelorin
