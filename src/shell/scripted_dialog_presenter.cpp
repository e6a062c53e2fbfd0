/*
 * Answers dialog requests from files so that tests can drive them. Each question is appended as a
 * JSON line to asked.jsonl, and the first line of answers.jsonl is consumed as the answer. A held
 * answer is given later by a GLib timer that polls for a release file, so the main loop keeps
 * running meanwhile. A message counts as accepted only for a literal true; a picker keeps only the
 * string entries of an array.
 */
#include "shell/scripted_dialog_presenter.h"

#include <glib.h>

#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <system_error>

namespace pelorin {

namespace {

using Answer = std::function<void(const nlohmann::json&)>;

// How often a held dialog looks for its release.
constexpr guint kReleasePollMs = 50;

void record_question(const std::filesystem::path& folder, const nlohmann::json& question) {
  // Append mode keeps earlier questions, so the test can read every question in the order asked.
  std::ofstream(folder / "asked.jsonl", std::ios::app) << question.dump() << '\n';
}

// The first queued answer, removed from the queue; null when none is queued.
nlohmann::json take_answer(const std::filesystem::path& folder) {
  const auto queue = folder / "answers.jsonl";
  std::ifstream in(queue);
  std::string first;
  // A missing file and an empty file both mean no answer is queued, which answers as dismissed.
  if (!in || !std::getline(in, first)) return nullptr;
  std::stringstream rest;
  rest << in.rdbuf();
  in.close();
  const auto staged = folder / "answers.jsonl.next";
  // The remaining lines are written to a staged file and renamed over the queue, which replaces
  // the queue in one step.
  std::ofstream(staged) << rest.str();
  std::filesystem::rename(staged, queue);
  // Parsed without exceptions: a malformed line gives a discarded value, which is neither boolean,
  // array nor object, so it answers as dismissed.
  return nlohmann::json::parse(first, nullptr, false);
}

struct HeldDialog {
  std::filesystem::path release;
  nlohmann::json answer;
  Answer done;
};

gboolean answer_once_released(gpointer data) {
  auto* held = static_cast<HeldDialog*>(data);
  std::error_code error;
  // remove answers false while the file is absent, or on an error caught by the error_code, and
  // the timer keeps polling; a successful remove both detects and consumes the release.
  if (!std::filesystem::remove(held->release, error)) return G_SOURCE_CONTINUE;
  held->done(held->answer);
  // The timer source owns the HeldDialog, so it is freed here, right after the answer is given.
  delete held;
  return G_SOURCE_REMOVE;
}

// Answers with the queued answer, at once or, for {"hold": answer}, once the
// test creates <folder>/release. A main-loop timer looks for that file, so
// the page stays live while the dialog is held, as with a real dialog.
void answer_queued(const std::filesystem::path& folder, Answer done) {
  nlohmann::json queued = take_answer(folder);
  if (!queued.is_object() || !queued.contains("hold")) {
    done(queued);
    return;
  }
  g_timeout_add(kReleasePollMs, answer_once_released,
                new HeldDialog{folder / "release", std::move(queued["hold"]), std::move(done)});
}

const char* pick_kind_name(PickKind kind) {
  switch (kind) {
    case PickKind::open_files:
      return "open-files";
    case PickKind::select_folder:
      return "select-folder";
    case PickKind::save_file:
      // save_file leaves the switch so that the function returns on every path; any value outside
      // the enumerators also reads as save-file.
      break;
  }
  return "save-file";
}

}  // namespace

void ScriptedDialogPresenter::show_message(MessageRequest request, MessageDone done) {
  nlohmann::json question = {{"kind", request.ok_label ? "question" : "message"},
                             {"title", request.title},
                             {"message", request.message}};
  if (request.ok_label) question["okLabel"] = *request.ok_label;
  record_question(folder_, question);
  answer_queued(folder_, [done = std::move(done)](const nlohmann::json& answer) {
    done(answer.is_boolean() && answer.get<bool>());
  });
}

void ScriptedDialogPresenter::show_picker(PickRequest request, PickDone done) {
  nlohmann::json question = {{"kind", pick_kind_name(request.kind)}, {"title", request.title}};
  if (request.kind == PickKind::save_file) {
    question["suggestedName"] = request.suggested_name;
    if (request.filter) question["filter"] = {request.filter->name, request.filter->pattern};
  }
  record_question(folder_, question);
  answer_queued(folder_, [done = std::move(done)](const nlohmann::json& answer) {
    std::vector<std::filesystem::path> chosen;
    if (answer.is_array()) {
      for (const auto& path : answer) {
        if (path.is_string()) chosen.emplace_back(path.get<std::string>());
      }
    }
    done(std::move(chosen));
  });
}

}  // namespace pelorin
