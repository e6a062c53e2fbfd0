#include "shell/scripted_dialog_presenter.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

namespace pelorin {

namespace {

void record_question(const std::filesystem::path& folder, const nlohmann::json& question) {
  std::ofstream(folder / "asked.jsonl", std::ios::app) << question.dump() << '\n';
}

// The first queued answer, removed from the queue; null when none is queued.
nlohmann::json take_answer(const std::filesystem::path& folder) {
  const auto queue = folder / "answers.jsonl";
  std::ifstream in(queue);
  std::string first;
  if (!in || !std::getline(in, first)) return nullptr;
  std::stringstream rest;
  rest << in.rdbuf();
  in.close();
  const auto staged = folder / "answers.jsonl.next";
  std::ofstream(staged) << rest.str();
  std::filesystem::rename(staged, queue);
  return nlohmann::json::parse(first, nullptr, false);
}

const char* pick_kind_name(PickKind kind) {
  switch (kind) {
    case PickKind::open_files:
      return "open-files";
    case PickKind::select_folder:
      return "select-folder";
    case PickKind::save_file:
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
  const auto answer = take_answer(folder_);
  done(answer.is_boolean() && answer.get<bool>());
}

void ScriptedDialogPresenter::show_picker(PickRequest request, PickDone done) {
  nlohmann::json question = {{"kind", pick_kind_name(request.kind)}, {"title", request.title}};
  if (request.kind == PickKind::save_file) {
    question["suggestedName"] = request.suggested_name;
    if (request.filter) question["filter"] = {request.filter->name, request.filter->pattern};
  }
  record_question(folder_, question);
  std::vector<std::filesystem::path> chosen;
  const auto answer = take_answer(folder_);
  if (answer.is_array()) {
    for (const auto& path : answer) {
      if (path.is_string()) chosen.emplace_back(path.get<std::string>());
    }
  }
  done(std::move(chosen));
}

}  // namespace pelorin
