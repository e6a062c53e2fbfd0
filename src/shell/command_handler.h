#pragma once
// The seam between the shell and the application's commands. The shell calls
// the handler on the main thread for every command that the page may call and
// that is not one of the shell's own; the handler answers through the reply,
// from any thread, exactly once.
#include <functional>
#include <string>

#include "common/result.h"
#include "shell/one_shot.h"

namespace pelorin {

// A compact JSON text on success, or one error message. Answers reach the
// page in the order they were given, interleaved in order with events.
using Reply = OneShot<Result<std::string>>;

using CommandHandler = std::function<void(std::string name, std::string args_json, Reply reply)>;

// What a reply says when its command dropped it without answering.
inline constexpr const char* kUnansweredCommandText = "The command ended without an answer.";

}  // namespace pelorin
