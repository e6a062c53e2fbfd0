// The command runner: the application's dispatcher and command bodies on a
// library root, driven line by line from standard input, with scripted
// dialogs. The protocol is described in the README's testing section.
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstdio>
#include <iostream>
#include <map>
#include <mutex>
#include <string>

#include "app/commands/command_table.h"
#include "app/commands/dispatcher.h"
#include "app/commands/managed_state.h"
#include "runner_output.h"
#include "scripted_dialogs.h"
#include "store/json_text.h"
#include "substitutions.h"

namespace pelorin::runner {

namespace {

[[noreturn]] void usage_error(const std::string& text) {
  std::fprintf(stderr, "command-runner: %s\n", text.c_str());
  // Usage errors exit with status 2, as timeouts do.
  std::exit(2);
}

// A script waiting for what never comes fails instead of hanging its
// caller. Calls may still be running, so the process ends without exit
// handlers, as at the end of the input.
[[noreturn]] void timed_out(const std::string& awaited, std::chrono::seconds limit) {
  std::fflush(stdout);
  std::fprintf(stderr, "command-runner: %s within %lld s\n", awaited.c_str(), static_cast<long long>(limit.count()));
  // Output is flushed by hand because _exit does not flush stdio.
  _exit(2);
}

struct Options {
  std::filesystem::path root;
  ScriptedAnswers answers;
  std::chrono::seconds time_limit{30};  // of each wait, release and the final wait
};

long parse_seconds(const std::string& value) {
  char* end = nullptr;
  const long seconds = std::strtol(value.c_str(), &end, 10);
  // "", "10s" (trailing text) and "0" are all refused.
  if (value.empty() || *end != '\0' || seconds <= 0) usage_error("--time-limit needs a positive number of seconds");
  return seconds;
}

Options parse_options(int argc, char** argv) {
  Options options;
  // A repeated option queues another answer, in command-line order.
  const std::map<std::string, std::deque<std::string>*> queues = {{"--answer", &options.answers.questions},
                                                                   {"--pick", &options.answers.picks},
                                                                   {"--folder", &options.answers.folders},
                                                                   {"--save", &options.answers.saves}};
  // Options come as name-value pairs, so a final name with no value is a usage error.
  for (int i = 1; i < argc; i += 2) {
    const std::string name = argv[i];
    if (i + 1 >= argc) usage_error(name + " needs a value");
    const std::string value = argv[i + 1];
    if (name == "--root") {
      options.root = value;
    } else if (name == "--time-limit") {
      options.time_limit = std::chrono::seconds(parse_seconds(value));
    } else if (auto queue = queues.find(name); queue != queues.end()) {
      queue->second->push_back(value);
    } else {
      usage_error("unknown option " + name);
    }
  }
  if (options.root.empty()) usage_error("--root DIR is required");
  return options;
}

class PrintedEvents final : public EventSink {
 public:
  explicit PrintedEvents(RunnerOutput& output) : output_(output) {}
  void emit(std::string name, std::string payload_json) override {
    output_.line("event " + name + " " + payload_json);
  }

 private:
  RunnerOutput& output_;
};

// The calls started so far and whether each has been answered.
class Calls {
 public:
  Calls(RunnerOutput& output, Substitutions& substitutions) : output_(output), substitutions_(substitutions) {}

  Reply start(const std::string& id, const std::string& command) {
    {
      std::lock_guard lock(mutex_);
      // emplace fails for an id already present, so each call id may be used once.
      if (!answered_.emplace(id, false).second) usage_error("call id " + id + " is used twice");
    }
    // id and command are captured by value because the answer may come after start has returned.
    return Reply([this, id, command](Result<std::string> answer) { finish(id, command, answer); },
                 failure(kUnansweredCommandText));
  }

  // Whether the call was answered within `limit`.
  bool wait(const std::string& id, std::chrono::seconds limit) {
    std::unique_lock lock(mutex_);
    if (!answered_.contains(id)) usage_error("no call " + id + " to wait for");
    // With a predicate, wait_for answers the predicate's value at the end: true if answered, false
    // on timeout.
    return changed_.wait_for(lock, limit, [&] { return answered_[id]; });
  }

  // The ids of the calls still unanswered after `limit`.
  std::string wait_all(std::chrono::seconds limit) {
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, limit, [&] { return unanswered().empty(); });
    return unanswered();
  }

 private:
  std::string unanswered() const {
    std::string ids;
    for (const auto& [id, answered] : answered_) {
      // For example, unanswered calls b and d give "b, d".
      if (!answered) ids += (ids.empty() ? "" : ", ") + id;
    }
    return ids;
  }

 private:
  void finish(const std::string& id, const std::string& command, const Result<std::string>& answer) {
    if (answer) {
      // The answer is remembered before the call is marked answered, so a line sent after its wait
      // can already substitute it.
      substitutions_.remember(command, *answer);
      output_.line("ok " + id + " " + *answer);
    } else {
      // As a JSON string, so that a message with line breaks stays one line.
      output_.line("err " + id + " " + compact_json(answer.error()));
    }
    // The lock guards only the map; output lines are written outside it.
    std::lock_guard lock(mutex_);
    answered_[id] = true;
    changed_.notify_all();
  }

  RunnerOutput& output_;
  Substitutions& substitutions_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::map<std::string, bool> answered_;
};

struct CallLine {
  std::string id;
  std::string command;
  std::string args;
  bool background = false;
};

CallLine parse_call(std::string line) {
  CallLine call;
  if (line.ends_with(" &")) {
    call.background = true;
    line.resize(line.size() - 2);
  }
  const std::size_t first = line.find(' ');
  if (first == std::string::npos) usage_error("a call needs an id and a command: " + line);
  const std::size_t second = line.find(' ', first + 1);
  call.id = line.substr(0, first);
  call.command = line.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
  // Example: "c1 open {"id":"g"} &" gives id c1, command open, args {"id":"g"} and background; a
  // line without args gets "{}".
  call.args = second == std::string::npos ? "{}" : line.substr(second + 1);
  return call;
}

NativeState open_state(const std::filesystem::path& root) {
  auto library = open_project_library(root);
  if (!library) usage_error(library.error());
  return managed_state(std::move(*library));
}

[[noreturn]] void run(int argc, char** argv) {
  Options options = parse_options(argc, argv);
  RunnerOutput output;
  ScriptedDialogs dialogs(std::move(options.answers), output);
  PrintedEvents events(output);
  BlockingPool pool;
  const NativeState state = open_state(options.root);
  const CommandHandler handler = command_handler(Dispatcher(command_table()), [&] {
    return CommandContext{state, pool, dialogs, events};
  });
  Substitutions substitutions;
  Calls calls(output, substitutions);

  const std::chrono::seconds limit = options.time_limit;
  const auto wait_for = [&](const std::string& id) {
    if (!calls.wait(id, limit)) timed_out("call " + id + " was not answered", limit);
  };
  std::string line;
  while (std::getline(std::cin, line)) {
    // A trailing CR is dropped so CRLF scripts read the same.
    if (line.ends_with('\r')) line.pop_back();
    if (line.empty()) continue;
    if (line == "release") {
      if (!dialogs.release(limit)) timed_out("no dialog was held for release", limit);
    } else if (line == "held") {
      if (!dialogs.wait_until_held(limit)) timed_out("no dialog was held", limit);
    } else if (line.starts_with("wait ")) {
      wait_for(line.substr(5));
    } else {
      CallLine call = parse_call(line);
      auto args = substitutions.fill(call.args);
      if (!args) usage_error(args.error());
      // start registers the id before the handler runs, so even an immediate answer finds its
      // entry.
      handler(call.command, *args, calls.start(call.id, call.command));
      if (!call.background) wait_for(call.id);
    }
  }
  // Held dialogs are released first, so calls waiting on them can finish before the final wait.
  dialogs.release_all();
  if (const std::string unanswered = calls.wait_all(limit); !unanswered.empty()) {
    timed_out("calls " + unanswered + " were not answered", limit);
  }
  // A pool task may still be unwinding after its answer; ending without
  // exit handlers keeps it from meeting torn-down objects.
  std::fflush(stdout);
  _exit(0);
}

}  // namespace

}  // namespace pelorin::runner

// run never returns; it ends the process itself.
int main(int argc, char** argv) { pelorin::runner::run(argc, argv); }
