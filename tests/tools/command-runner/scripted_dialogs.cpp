/*
 * Stands in for the program's dialogs in the command runner. Each call builds a JSON description
 * of its dialog, and show() prints it as a numbered line and takes the next answer from that
 * dialog kind's scripted queue. An answer that starts with "hold:" parks the calling thread on a
 * shared flag in held_ until release() or release_all() sets it. The mutex_ and held_changed_ pair
 * is shared by the dialog callers and the test-side release and wait calls.
 */
#include "scripted_dialogs.h"

#include <nlohmann/json.hpp>

#include "store/json_text.h"

namespace pelorin::runner {

namespace {

// An answer such as "hold:ok" is held first and then answers "ok".
constexpr std::string_view kHoldPrefix = "hold:";

std::string message_json(std::string_view title, std::string_view text, nlohmann::json buttons, bool waits) {
  OrderedObjectText json;
  json.add("kind", "message").add("title", title).add("text", text).add("buttons", buttons);
  return json.add("waits", waits).finish();
}

std::string picker_json(std::string_view kind, std::string_view title) {
  OrderedObjectText json;
  return json.add("kind", kind).add("title", title).add("waits", true).finish();
}

std::string save_json(std::string_view title, std::string_view suggested_name, const FileFilter& filter) {
  OrderedObjectText json;
  json.add("kind", "save").add("title", title).add("suggestedName", suggested_name);
  json.add("filters", nlohmann::json::array({{{"name", filter.name}, {"pattern", filter.pattern}}}));
  return json.add("waits", true).finish();
}

// Empty pieces are skipped: "a,,b" gives a and b, "a," gives only a, and "" gives no paths, which
// callers read as a dismissed picker.
std::vector<std::filesystem::path> split_paths(const std::string& list) {
  std::vector<std::filesystem::path> paths;
  std::size_t start = 0;
  while (start <= list.size()) {
    // When no comma is left, find gives npos, and clamping it to the size makes the last piece run
    // to the end of the list.
    const std::size_t comma = std::min(list.find(',', start), list.size());
    if (comma > start) paths.emplace_back(list.substr(start, comma - start));
    start = comma + 1;
  }
  return paths;
}

}  // namespace

ScriptedDialogs::ScriptedDialogs(ScriptedAnswers answers, RunnerOutput& output)
    : answers_(std::move(answers)), output_(output) {}

std::optional<std::string> ScriptedDialogs::show(const std::string& description, std::deque<std::string>* queue) {
  std::optional<std::string> answer;
  {
    // Printing and popping under one lock keeps dialog numbers and queue order the same when
    // dialogs come from several threads.
    std::lock_guard lock(mutex_);
    output_.line("dialog " + std::to_string(next_dialog_++) + " " + description);
    // The number is used up even for a dismissed dialog, so line numbers count every dialog shown.
    if (!queue || queue->empty()) return std::nullopt;
    answer = std::move(queue->front());
    queue->pop_front();
  }
  // The lock scope has already ended here, because wait_for_release() takes the same non-recursive
  // mutex.
  if (!answer->starts_with(kHoldPrefix)) return answer;
  wait_for_release();
  return answer->substr(kHoldPrefix.size());
}

void ScriptedDialogs::wait_for_release() {
  std::unique_lock lock(mutex_);
  // After release_all(), held answers go back at once.
  if (releasing_all_) return;
  // The flag is shared because release() drops its entry from held_ while this thread may still be
  // waking to read it.
  auto released = std::make_shared<bool>(false);
  held_.push_back(released);
  // This wakes release() and wait_until_held(), which wait for held_ to become non-empty.
  held_changed_.notify_all();
  held_changed_.wait(lock, [&] { return *released; });
}

bool ScriptedDialogs::release(std::chrono::seconds limit) {
  std::unique_lock lock(mutex_);
  // Dialogs are answered oldest first. If none arrives within the limit, nothing is changed.
  if (!held_changed_.wait_for(lock, limit, [&] { return !held_.empty(); })) return false;
  *held_.front() = true;
  held_.pop_front();
  held_changed_.notify_all();
  return true;
}

bool ScriptedDialogs::wait_until_held(std::chrono::seconds limit) {
  std::unique_lock lock(mutex_);
  return held_changed_.wait_for(lock, limit, [&] { return !held_.empty(); });
}

void ScriptedDialogs::release_all() {
  std::lock_guard lock(mutex_);
  releasing_all_ = true;
  for (const auto& released : held_) *released = true;
  held_.clear();
  held_changed_.notify_all();
}

bool ScriptedDialogs::ask(std::string title, std::string message, std::string ok_label) {
  const auto answer =
      show(message_json(title, message, nlohmann::json::array({ok_label, "Cancel"}), true), &answers_.questions);
  // A missing answer counts as "cancel", so only a scripted "ok" or "hold:ok" returns true.
  return answer == "ok";
}

void ScriptedDialogs::tell(std::string title, std::string message) {
  // With no queue, tell and notify are never held and never use up scripted answers; their waits
  // field differs only in the printed JSON.
  show(message_json(title, message, nlohmann::json::array({"OK"}), true), nullptr);
}

void ScriptedDialogs::notify(std::string title, std::string message) {
  show(message_json(title, message, nlohmann::json::array({"OK"}), false), nullptr);
}

std::vector<std::filesystem::path> ScriptedDialogs::pick_files(std::string title) {
  const auto answer = show(picker_json("files", title), &answers_.picks);
  return answer ? split_paths(*answer) : std::vector<std::filesystem::path>();
}

std::optional<std::filesystem::path> ScriptedDialogs::pick_folder(std::string title) {
  const auto answer = show(picker_json("folder", title), &answers_.folders);
  if (!answer) return std::nullopt;
  return std::filesystem::path(*answer);
}

std::optional<std::filesystem::path> ScriptedDialogs::save_file(std::string title, std::string suggested_name,
                                                                FileFilter filter) {
  const auto answer = show(save_json(title, suggested_name, filter), &answers_.saves);
  if (!answer) return std::nullopt;
  return std::filesystem::path(*answer);
}

}  // namespace pelorin::runner
