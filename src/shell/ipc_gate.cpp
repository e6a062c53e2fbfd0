/*
 * Decides whether a message from the page's bridge is admitted: it must be a strictly parsed JSON
 * object carrying the matching secret, sent while the main frame shows the app origin, and, for
 * invoke, naming a command in the capability list. Every failed check returns the same refusal
 * text. The bridge secret itself is also made here.
 */
#include "shell/ipc_gate.h"

#include <openssl/crypto.h>
#include <openssl/rand.h>

#include <algorithm>
#include <array>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "common/json_strict.h"
#include "shell/url.h"

namespace pelorin {

namespace {

Error refused() { return failure(kCommandRefusedText); }

// CRYPTO_memcmp compares equal-length inputs in the same time whichever bytes differ; only the
// length is checked first.
bool equal_secret(std::string_view given, std::string_view expected) {
  return given.size() == expected.size() && CRYPTO_memcmp(given.data(), expected.data(), given.size()) == 0;
}

// Null when the key is missing or its value is not a string, so a number or object under that key
// reads as absent.
const std::string* string_member(const nlohmann::json& object, const char* key) {
  auto found = object.find(key);
  if (found == object.end() || !found->is_string()) return nullptr;
  return found->get_ptr<const std::string*>();
}

}  // namespace

bool is_shell_command(std::string_view name) {
  return std::find(std::begin(kShellCommands), std::end(kShellCommands), name) != std::end(kShellCommands);
}

bool is_app_origin(std::string_view url) {
  const auto parsed = parse_url(url);
  return parsed && parsed->scheme == "app" && parsed->host == "localhost" && parsed->port == -1;
}

IpcGate::IpcGate(std::string secret, std::vector<std::string> capability)
    : secret_(std::move(secret)), capability_(std::move(capability)) {}

bool IpcGate::permits(std::string_view name) const {
  return std::find(capability_.begin(), capability_.end(), name) != capability_.end();
}

Result<BridgeMessage> IpcGate::admit(std::string_view body, std::string_view main_frame_url) const {
  // Nothing recurses over a message before its nesting is known to be
  // bounded: a message nested thousands deep would exhaust the stack.
  const Result<nlohmann::json> parsed = parse_strict_json(body);
  if (!parsed || !parsed->is_object()) return refused();
  const nlohmann::json& message = *parsed;
  const std::string* secret = string_member(message, "secret");
  if (!secret || !equal_secret(*secret, secret_)) return refused();
  if (!is_app_origin(main_frame_url)) return refused();

  const std::string* kind = string_member(message, "kind");
  // An events message passes with only the secret and origin checks above; no name or capability
  // is needed.
  if (kind && *kind == "events") return BridgeMessage{MessageKind::events, {}, {}};
  if (!kind || *kind != "invoke") return refused();

  const std::string* name = string_member(message, "name");
  if (!name || !permits(*name)) return refused();
  auto args = message.find("args");
  // Missing args become an empty object; any present value, even one that is not an object, is
  // passed on as compact JSON.
  std::string args_json = args == message.end() ? "{}" : args->dump();
  return BridgeMessage{MessageKind::invoke, *name, std::move(args_json)};
}

std::string make_bridge_secret() {
  std::array<unsigned char, 32> bytes{};
  if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1) {
    throw std::runtime_error("the system's random generator failed");
  }
  static constexpr char kHex[] = "0123456789abcdef";
  std::string text;
  for (unsigned char byte : bytes) {
    // High nibble first: the byte 0x3c gives "3c".
    text.push_back(kHex[byte >> 4]);
    text.push_back(kHex[byte & 0xf]);
  }
  return text;
}

}  // namespace pelorin
