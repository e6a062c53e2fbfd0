// Times 1,000 sequential list_projects calls through the command dispatcher
// (one blocking-pool task each, the answer awaited before the next call) on
// a library of 100 projects, and prints the calls per second beside the
// same number of list_projects_blocking calls made directly, which shows
// what the dispatcher adds to the library's own work.
#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <future>
#include <nlohmann/json.hpp>
#include <string>

#include "app/commands/command_table.h"
#include "app/commands/dispatcher.h"
#include "app/commands/library_bodies.h"
#include "app/commands/managed_state.h"
#include "bench_commands.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The warm-up call checks that the listing holds exactly this many projects.
constexpr int kProjects = 100;
constexpr int kCalls = 1000;

// Exits at once with status 1; the temporary folder is not removed.
[[noreturn]] void fail(const std::string& text) {
  std::fprintf(stderr, "command_bench: %s\n", text.c_str());
  std::exit(1);
}

// Calls with an empty JSON object as arguments. An unknown command is fatal, but a command failure
// is returned for the caller to check.
pelorin::Result<std::string> call(const pelorin::Dispatcher& dispatcher, const pelorin::CommandContext& context,
                                  const std::string& name) {
  auto answer = pelorin::bench::call_command(dispatcher, context, name, nlohmann::json::object());
  if (!answer) fail("not handled: " + name);
  return std::move(*answer);
}

// Runs the call kCalls times back to back and answers the elapsed wall time in seconds on the
// steady clock.
template <typename Call>
double time_calls(const Call& one_call) {
  const auto start = Clock::now();
  for (int i = 0; i < kCalls; ++i) one_call();
  return std::chrono::duration<double>(Clock::now() - start).count();
}

void report(const char* how, double seconds) {
  // The rate is kCalls / seconds; for example, 1000 calls in 0.5 s print 2000 calls per second.
  std::printf("%d sequential list_projects on %d projects, %s: %.3f s, %.0f calls per second\n", kCalls, kProjects,
              how, seconds, kCalls / seconds);
}

}  // namespace

int main() {
  // mkdtemp fills in the XXXXXX in place, so folder_template then names the created folder.
  char folder_template[] = "/tmp/pelorin-command-bench-XXXXXX";
  if (!mkdtemp(folder_template)) fail("cannot make a temporary folder");
  const fs::path root = fs::path(folder_template) / "library";
  auto library = pelorin::open_project_library(root);
  if (!library) fail(library.error());
  for (int i = 0; i < kProjects; ++i) {
    // Each project gets a distinct graph id, graph-bench-0 to graph-bench-99.
    auto created = pelorin::create_project_in_library(root, pelorin::bench::one_node_graph("graph-bench-" + std::to_string(i)), {});
    if (!created) fail(created.error());
  }
  const pelorin::NativeState state = pelorin::managed_state(std::move(*library));
  pelorin::BlockingPool pool;
  pelorin::bench::PickingDialogs dialogs;
  pelorin::bench::NoEvents events;
  const pelorin::CommandContext context{state, pool, dialogs, events};
  const pelorin::Dispatcher dispatcher(pelorin::command_table());

  // The first call is a warm-up outside the timings and also checks the project count.
  auto first = call(dispatcher, context, "list_projects");
  if (!first) fail(first.error());
  if (nlohmann::json::parse(*first).size() != kProjects) fail("the list does not hold every project");
  report("through the dispatcher", time_calls([&] {
    auto listed = call(dispatcher, context, "list_projects");
    if (!listed) fail(listed.error());
  }));
  // The direct call skips the dispatcher, the pool task and the reply, leaving the library's own
  // work.
  report("list_projects_blocking directly", time_calls([&] {
    auto listed = pelorin::list_projects_blocking(state);
    if (!listed) fail(listed.error());
  }));
  // The temporary folder is removed only when every step succeeded.
  fs::remove_all(folder_template);
  return 0;
}
