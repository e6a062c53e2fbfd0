#pragma once
// The trust check of every message that the page's bridge posts. WebKit does
// not say which frame sent a message, so the bridge of the top frame carries
// a secret that no other frame can read; a message is admitted only with that
// secret, while the main frame shows the app origin, and, for a command, when
// the capability names it.
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"

namespace pelorin {

// The shell's answer to every refused message.
inline constexpr const char* kCommandRefusedText = "This command is not permitted.";

// The shell's own commands; every other permitted command goes to the
// application's command handler.
inline constexpr std::string_view kShellCommands[] = {"emit", "emit-to", "listen", "unlisten", "destroy"};

bool is_shell_command(std::string_view name);

// The origin of the page: the secure `app` scheme on host `localhost`.
bool is_app_origin(std::string_view url);

enum class MessageKind {
  invoke,  // a command with JSON arguments
  events,  // the bridge's request for the next events
};

struct BridgeMessage {
  MessageKind kind = MessageKind::invoke;
  std::string name;       // invoke only
  std::string args_json;  // invoke only: compact JSON, "{}" when absent
};

class IpcGate {
 public:
  IpcGate(std::string secret, std::vector<std::string> capability);

  const std::string& secret() const { return secret_; }

  // The message, or kCommandRefusedText. `main_frame_url` is the URL of the
  // document committed in the main frame. A message must be one JSON object
  // nested at most kMaxJsonNesting levels (see parse_strict_json).
  Result<BridgeMessage> admit(std::string_view body, std::string_view main_frame_url) const;

 private:
  bool permits(std::string_view name) const;

  std::string secret_;
  std::vector<std::string> capability_;
};

// 32 random bytes from the system's generator, as 64 hex digits.
std::string make_bridge_secret();

}  // namespace pelorin
