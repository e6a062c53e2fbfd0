/*
 * Drives command handlers through a real Dispatcher over a library opened in a temporary folder,
 * and answers dialogs from scripted queues. QueuedDialogs records each dialog it is shown under
 * its mutex. It then answers from its public queues front first, falling back to a dismissal when
 * a queue is empty. CommandsTest builds the state, dispatcher and context once per test. call()
 * gives the dispatcher a Reply bound to a shared promise and blocks on its future, so answers made
 * inline and answers made later by pool work look the same to a test. call_ok and save_new_project
 * add JSON parsing on top.
 */
#include "commands_fixture.h"

#include <chrono>
#include <future>
#include <stdexcept>

#include "app/commands/command_table.h"
#include "app/commands/managed_state.h"
#include "library_fixture.h"

namespace pelorin::testing {

namespace {

// Throws instead of returning a Result because it runs in the constructor's initializer list,
// where only an exception can stop the test.
NativeState open_state(const std::filesystem::path& root) {
  Result<ProjectLibrary> library = open_project_library(root);
  if (!library) throw std::runtime_error(library.error());
  return managed_state(std::move(*library));
}

// Pops and returns the front of the queue, or `dismissed` when the queue is empty; the caller must
// hold the lock that guards the queue.
template <typename T>
T take_front(std::deque<T>& queue, T dismissed) {
  if (queue.empty()) return dismissed;
  T answer = std::move(queue.front());
  queue.pop_front();
  return answer;
}

}  // namespace

std::vector<ShownDialog> QueuedDialogs::shown() const {
  std::lock_guard lock(mutex_);
  return shown_;
}

void QueuedDialogs::remember(ShownDialog dialog) {
  std::lock_guard lock(mutex_);
  shown_.push_back(std::move(dialog));
}

bool QueuedDialogs::ask(std::string title, std::string message, std::string ok_label) {
  remember({"ask", title, message, ok_label});
  // remember() takes the mutex itself and has released it by now, so the lock is taken again here
  // for the queue; an empty questions queue answers false, like a declined confirmation.
  std::lock_guard lock(mutex_);
  return take_front(questions, false);
}

void QueuedDialogs::tell(std::string title, std::string message) { remember({"tell", title, message, ""}); }

void QueuedDialogs::notify(std::string title, std::string message) { remember({"notify", title, message, ""}); }

std::vector<std::filesystem::path> QueuedDialogs::pick_files(std::string title) {
  remember({"files", title, "", ""});
  std::lock_guard lock(mutex_);
  return take_front(picks, {});
}

std::optional<std::filesystem::path> QueuedDialogs::pick_folder(std::string title) {
  remember({"folder", title, "", ""});
  std::lock_guard lock(mutex_);
  // Checked first because take_front's `{}` fallback would build an empty path, which would
  // convert to an engaged optional rather than nullopt.
  if (folders.empty()) return std::nullopt;
  return take_front(folders, {});
}

// Always dismissed: no queue feeds this dialog, and the suggested name and filter are ignored.
std::optional<std::filesystem::path> QueuedDialogs::save_file(std::string title, std::string, FileFilter) {
  remember({"save", title, "", ""});
  return std::nullopt;
}

// Relies on member declaration order: root_ is initialized from folder_ before state_ opens the
// library there.
CommandsTest::CommandsTest() : state_(open_state(root_)), dispatcher_(command_table()) {}

CommandContext CommandsTest::context() { return CommandContext{state_, pool_, dialogs_, events_}; }

Result<std::string> CommandsTest::call(const std::string& name, const std::string& args_json) {
  return call(dispatcher_, name, args_json);
}

Result<std::string> CommandsTest::call(const Dispatcher& dispatcher, const std::string& name,
                                       const std::string& args_json) {
  // The promise is held by shared_ptr so the callback still owns it if this call has already
  // returned after timing out.
  auto answer = std::make_shared<std::promise<Result<std::string>>>();
  std::future<Result<std::string>> answered = answer->get_future();
  Reply reply([answer](Result<std::string> result) { answer->set_value(std::move(result)); },
              failure(kUnansweredCommandText));
  // A false return from invoke becomes a "not handled" failure here, without waiting on the
  // future.
  if (!dispatcher.invoke(context(), name, args_json, reply)) return failure("not handled: " + name);
  // A minute bounds a hung command, so the test fails naming the command instead of blocking
  // forever.
  if (answered.wait_for(std::chrono::seconds(60)) != std::future_status::ready) {
    return failure("no answer in time from " + name);
  }
  return answered.get();
}

nlohmann::json CommandsTest::call_ok(const std::string& name, const nlohmann::json& args) {
  Result<std::string> answer = call(name, args.dump());
  if (!answer) {
    // ADD_FAILURE marks the test failed but lets it go on, so the caller gets null and later
    // expectations still run.
    ADD_FAILURE() << name << " failed: " << answer.error();
    return nullptr;
  }
  return nlohmann::json::parse(*answer);
}

nlohmann::json CommandsTest::save_new_project(const std::string& graph_id) {
  return call_ok("save_project", {{"graph", small_graph(graph_id)}, {"references", nlohmann::json::object()}});
}

}  // namespace pelorin::testing
