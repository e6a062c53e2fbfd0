// Times the import_project command through the real dispatcher, the folder
// picker answered: a graph folder of 2,000 small attached files chosen
// itself, and a one-file graph folder found below the chosen folder in a
// tree of 49,000 other entries (the search meets at most 50,000). Each
// figure is the median of five rounds, each into a fresh library, with the
// fastest and the slowest.
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/commands/command_table.h"
#include "app/commands/managed_state.h"
#include "bench_commands.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kRounds = 5;
constexpr int kAttachedFiles = 2000;
constexpr int kTreeFolders = 98;
constexpr int kFilesPerTreeFolder = 499;  // with the folders, 49,000 entries

[[noreturn]] void fail(const std::string& text) {
  std::fprintf(stderr, "import_bench: %s\n", text.c_str());
  std::exit(1);
}

void write_file(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
  if (!out) fail("cannot write " + path.string());
}

// A graph folder whose one node holds `files` attachments of 1 KiB each.
void write_graph_folder(const fs::path& folder, int files) {
  nlohmann::json graph = pelorin::bench::one_node_graph("graph-import-bench");
  fs::create_directories(folder / "assets/files");
  for (int i = 0; i < files; ++i) {
    const std::string id = "file-" + std::to_string(i);
    graph["attachments"].push_back({{"id", id},
                                    {"path", "assets/files/" + id + ".bin"},
                                    {"name", id + ".bin"},
                                    {"mime", "application/octet-stream"},
                                    {"source", "bench"}});
    graph["nodes"][0]["attachmentIds"].push_back(id);
    write_file(folder / "assets/files" / (id + ".bin"), std::string(1024, static_cast<char>('a' + i % 26)));
  }
  write_file(folder / "graph.json", graph.dump());
}

// Folders of small files beside one graph folder, below `chosen`.
void write_large_tree(const fs::path& chosen) {
  for (int folder = 0; folder < kTreeFolders; ++folder) {
    const fs::path dir = chosen / ("folder-" + std::to_string(folder));
    fs::create_directories(dir);
    for (int file = 0; file < kFilesPerTreeFolder; ++file) write_file(dir / std::to_string(file), "");
  }
  write_graph_folder(chosen / "folder-0" / "graph", 1);
}

// One import of `chosen` into a new library below `scratch`; answers its
// seconds.
double time_import(const fs::path& chosen, const fs::path& scratch) {
  const fs::path root = scratch / "library";
  auto library = pelorin::open_project_library(root);
  if (!library) fail(library.error());
  const pelorin::NativeState state = pelorin::managed_state(std::move(*library));
  pelorin::BlockingPool pool;
  pelorin::bench::PickingDialogs dialogs({}, chosen);
  pelorin::bench::NoEvents events;
  const pelorin::CommandContext context{state, pool, dialogs, events};
  const pelorin::Dispatcher dispatcher(pelorin::command_table());

  const auto start = Clock::now();
  auto answer = pelorin::bench::call_command(dispatcher, context, "import_project", nlohmann::json::object());
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  if (!answer) fail("import_project is not handled");
  if (!*answer) fail(answer->error());
  if (**answer == "null") fail("the import was refused");
  fs::remove_all(root);
  return seconds;
}

void report(const char* what, const fs::path& chosen, const fs::path& scratch) {
  std::vector<double> rounds;
  for (int round = 0; round < kRounds; ++round) rounds.push_back(time_import(chosen, scratch));
  std::sort(rounds.begin(), rounds.end());
  std::printf("%s: median %.3f s (%.3f to %.3f s over %d rounds)\n", what, rounds[kRounds / 2], rounds.front(),
              rounds.back(), kRounds);
}

}  // namespace

int main() {
  char folder_template[] = "/tmp/pelorin-import-bench-XXXXXX";
  if (!mkdtemp(folder_template)) fail("cannot make a temporary folder");
  const fs::path scratch(folder_template);
  write_graph_folder(scratch / "attached", kAttachedFiles);
  write_large_tree(scratch / "tree");
  report("import of a graph folder of 2,000 files of 1 KiB", scratch / "attached", scratch);
  report("import of one graph folder found among 49,000 entries", scratch / "tree", scratch);
  fs::remove_all(scratch);
  return 0;
}
