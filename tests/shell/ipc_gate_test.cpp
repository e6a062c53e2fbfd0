#include "shell/ipc_gate.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <set>

#include "app/app_context.h"

namespace pelorin {
namespace {

// 64 characters, the same length make_bridge_secret produces.
const std::string kSecret(64, 'a');
constexpr const char* kPage = "app://localhost/index.html";

// The secret parameter is a JSON value, so callers can also send a wrong type such as null.
std::string invoke(const std::string& name, const nlohmann::json& secret = kSecret) {
  return nlohmann::json{{"secret", secret}, {"kind", "invoke"}, {"name", name}, {"args", {{"id", "x"}}}}.dump();
}

// The gate uses the same capability list as the running program, taken from build_app_context.
IpcGate editor_gate() { return IpcGate(kSecret, build_app_context().capability); }

TEST(Capability, AdmitsExactlyTheSixteenCommands) {
  const auto capability = build_app_context().capability;
  const std::set<std::string> expected = {
      "list_projects", "open_project",    "restore_project",     "import_project", "delete_project", "save_project",
      "pick_attachments", "read_transcript", "export_editable", "export_presentation", "cancel_export",
      "emit",          "emit-to",         "listen",              "unlisten",       "destroy"};
  // The size is checked apart from the set, because building a set would hide duplicate entries.
  EXPECT_EQ(capability.size(), 16u);
  EXPECT_EQ(std::set<std::string>(capability.begin(), capability.end()), expected);

  const IpcGate gate = editor_gate();
  for (const auto& name : expected) {
    const auto admitted = gate.admit(invoke(name), kPage);
    ASSERT_TRUE(admitted) << name;
    EXPECT_EQ(admitted->name, name);
    // The arguments are handed on re-serialized, in compact form.
    EXPECT_EQ(admitted->args_json, R"({"id":"x"})");
  }
}

TEST(Capability, RefusesEveryOtherName) {
  const IpcGate gate = editor_gate();
  // Near misses such as a capital letter or a trailing space are refused, so names must match
  // exactly.
  for (const char* name : {"exit", "plugin:app|exit", "plugin:process|exit", "restart", "plugin:dialog|open",
                           "plugin:dialog|message", "plugin:dialog|ask", "dialog", "open", "save", "message",
                           "plugin:fs|read_file", "read_file", "close", "plugin:window|close", "List_projects",
                           "list_projects ", ""}) {
    const auto refused = gate.admit(invoke(name), kPage);
    ASSERT_FALSE(refused) << name;
    EXPECT_EQ(refused.error(), kCommandRefusedText) << name;
  }
}

TEST(IpcGate, RefusesAMessageWithoutTheSecretOrFromAnotherOrigin) {
  const IpcGate gate = editor_gate();
  const std::string without_secret =
      nlohmann::json{{"kind", "invoke"}, {"name", "list_projects"}, {"args", nlohmann::json::object()}}.dump();
  // Refused cases: a wrong, shortened or null secret; an unknown or missing kind; a JSON value
  // that is not an object; text that is not JSON; and an empty message.
  const std::string refused_messages[] = {
      without_secret,
      invoke("list_projects", std::string(64, 'b')),
      invoke("list_projects", kSecret.substr(1)),
      invoke("list_projects", nullptr),
      nlohmann::json{{"secret", kSecret}, {"kind", "other"}, {"name", "list_projects"}}.dump(),
      nlohmann::json{{"secret", kSecret}, {"name", "list_projects"}}.dump(),
      "\"list_projects\"",
      "not json",
      "",
  };
  for (const auto& message : refused_messages) {
    const auto refused = gate.admit(message, kPage);
    ASSERT_FALSE(refused) << message;
    EXPECT_EQ(refused.error(), kCommandRefusedText);
  }
  for (const char* page : {"http://127.0.0.1:43123/", "graph-asset://localhost/a/b", "app://localhost:1/",
                           "https://example.com/", "about:blank", ""}) {
    EXPECT_FALSE(gate.admit(invoke("list_projects"), page)) << page;
  }
}

TEST(IpcGate, AdmitsTheEventRequestAndDefaultsMissingArguments) {
  const IpcGate gate = editor_gate();
  // An events message needs no name.
  const auto events = gate.admit(nlohmann::json{{"secret", kSecret}, {"kind", "events"}}.dump(), kPage);
  ASSERT_TRUE(events);
  EXPECT_EQ(events->kind, MessageKind::events);
  const auto bare = gate.admit(nlohmann::json{{"secret", kSecret}, {"kind", "invoke"}, {"name", "listen"}}.dump(),
                               "app://localhost/");
  ASSERT_TRUE(bare);
  // A missing "args" field becomes "{}".
  EXPECT_EQ(bare->args_json, "{}");
}

// A message whose arguments bring the whole to `levels` of nesting.
std::string nested_message(std::size_t levels) {
  // Worked example: levels 3 gives inner 2, so args is "[[]]", and the outer object plus two
  // arrays makes three levels.
  const std::size_t inner = levels - 1;  // the message object is one level
  return R"({"secret":")" + kSecret + R"(","kind":"invoke","name":"save_project","args":)" +
         std::string(inner, '[') + std::string(inner, ']') + "}";
}

TEST(IpcGate, MessagesNestedBeyondTheReadersLimitAreRefusedWithoutRecursing) {
  const IpcGate gate = editor_gate();
  struct Case {
    std::size_t levels;
    bool admitted;
  };
  // 127 levels is the deepest message admitted. 128 and a very deep 100,000 are both refused with
  // the same text.
  for (const Case& c : {Case{127, true}, Case{128, false}, Case{100'000, false}}) {
    SCOPED_TRACE(c.levels);
    const auto answer = gate.admit(nested_message(c.levels), kPage);
    EXPECT_EQ(answer.ok(), c.admitted);
    if (!answer) {
      EXPECT_EQ(answer.error(), kCommandRefusedText);
    }
  }
}

TEST(IpcGate, OnlyWhiteSpaceMayFollowTheMessage) {
  const IpcGate gate = editor_gate();
  EXPECT_TRUE(gate.admit(invoke("list_projects") + " \n", kPage));
  // A NUL byte, or a second JSON value after the message, makes it refused. Only whitespace may
  // trail.
  for (const std::string& tail : {std::string("\0", 1), std::string("\0{}", 3), std::string("{}")}) {
    EXPECT_FALSE(gate.admit(invoke("list_projects") + tail, kPage)) << tail.size();
  }
}

TEST(IpcGate, SecretsAreFreshAndLong) {
  const std::string first = make_bridge_secret();
  EXPECT_EQ(first.size(), 64u);
  // 64 lowercase hex digits, which is 256 bits.
  EXPECT_EQ(first.find_first_not_of("0123456789abcdef"), std::string::npos);
  // Two calls give different secrets.
  EXPECT_NE(first, make_bridge_secret());
}

}  // namespace
}  // namespace pelorin
