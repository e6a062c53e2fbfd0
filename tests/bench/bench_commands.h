// What the benchmarks that drive the real command dispatcher share: dialogs
// that pick given files and answer nothing else, no events, a one-node
// graph, and a call that waits for its answer.
#pragma once

#include <filesystem>
#include <future>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/commands/dispatcher.h"

namespace pelorin::bench {

// Every file picker gets `files` (none by default) and every folder picker
// `folder` (dismissed by default); every question is declined and the save
// dialog dismissed.
class PickingDialogs final : public Dialogs {
 public:
  explicit PickingDialogs(std::vector<std::filesystem::path> files = {},
                          std::optional<std::filesystem::path> folder = std::nullopt)
      : files_(std::move(files)), folder_(std::move(folder)) {}
  bool ask(std::string, std::string, std::string) override { return false; }
  void tell(std::string, std::string) override {}
  void notify(std::string, std::string) override {}
  std::vector<std::filesystem::path> pick_files(std::string) override { return files_; }
  std::optional<std::filesystem::path> pick_folder(std::string) override { return folder_; }
  std::optional<std::filesystem::path> save_file(std::string, std::string, FileFilter) override { return std::nullopt; }

 private:
  std::vector<std::filesystem::path> files_;
  std::optional<std::filesystem::path> folder_;
};

class NoEvents final : public EventSink {
 public:
  void emit(std::string, std::string) override {}
};

// A valid document of one person and no files, with the graph id `id`.
inline nlohmann::json one_node_graph(const std::string& id) {
  nlohmann::json document = nlohmann::json::parse(R"({
    "schemaVersion": 1,
    "graph": {"title": "Harbour case", "updatedAt": "2024-05-01T10:00:00.000Z"},
    "nodeTypes": [{"id": "person", "label": "Person", "color": "#336699", "shape": "circle"}],
    "edgeTypes": [{"id": "met", "label": "met", "color": "#000000", "directed": true}],
    "nodes": [{"id": "n1", "typeId": "person", "label": "Ada", "notes": "", "properties": {}, "attachmentIds": []}],
    "edges": [],
    "attachments": []
  })");
  document["graph"]["id"] = id;
  return document;
}

// The command's answer, as the page would receive it; empty when the
// dispatcher does not know the command.
inline std::optional<Result<std::string>> call_command(const Dispatcher& dispatcher, const CommandContext& context,
                                                       const std::string& name, const nlohmann::json& args) {
  auto answer = std::make_shared<std::promise<Result<std::string>>>();
  auto answered = answer->get_future();
  Reply reply([answer](Result<std::string> r) { answer->set_value(std::move(r)); }, failure(kUnansweredCommandText));
  if (!dispatcher.invoke(context, name, args.dump(), reply)) return std::nullopt;
  return answered.get();
}

}  // namespace pelorin::bench
