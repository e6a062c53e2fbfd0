// The program where a system call filter refuses openat2 with EPERM rather
// than ENOSYS (older container profiles, some service sandboxes): every
// command that opens a file beneath a folder works as it does elsewhere.
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>

#include "../export/export_fixture.h"

namespace pelorin::testing {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

class Openat2Refused : public ::testing::Test {
 protected:
  // Runs the command runner on the library under the filter, with `script`
  // as its input; answers its output lines.
  std::vector<std::string> run_refused(const std::string& script, const std::vector<std::string>& options) {
    std::vector<std::string> command = {PELORIN_OPENAT2_REFUSED, PELORIN_COMMAND_RUNNER, "--root", root_.string()};
    command.insert(command.end(), options.begin(), options.end());
    return run_with_script(command, folder_.path(), script);
  }

  // The answer of call `id`, parsed; a failure or a missing answer fails the test.
  static json answer_of(const std::vector<std::string>& lines, int id) {
    const std::string ok = "ok " + std::to_string(id) + " ";
    const std::string err = "err " + std::to_string(id) + " ";
    for (const std::string& line : lines) {
      if (line.starts_with(ok)) return json::parse(line.substr(ok.size()));
      EXPECT_FALSE(line.starts_with(err)) << line;
    }
    ADD_FAILURE() << "no answer to call " << id;
    return nullptr;
  }

  TempFolder folder_;
  fs::path root_ = folder_ / "library";
};

TEST_F(Openat2Refused, ImportSavesListBackupZipTranscriptAndRestoreAllWork) {
  // A graph folder one level below the chosen folder, with a file and a
  // transcript.
  json graph = small_graph("g", {"a", "t"});
  graph["attachments"][1]["mime"] = "application/json";
  const fs::path source = folder_ / "chosen" / "graph";
  fs::create_directories(source / "assets/files");
  write_text(source / "graph.json", graph.dump());
  write_text(source / "assets/files/a.bin", "bytes of a");
  write_text(source / "assets/files/t.bin", R"({"words":[]})");
  const fs::path out = folder_ / "out";
  fs::create_directories(out);

  const std::string saved = "{\"session\":@session,\"revision\":@revision,"
                            "\"references\":{\"a\":@token:a,\"t\":@token:t},\"graph\":";
  graph["graph"]["title"] = "Harbour case, once saved";
  const std::string first_save = saved + graph.dump() + "}";
  graph["graph"]["title"] = "Harbour case, twice saved";
  const std::string second_save = saved + graph.dump() + "}";
  const std::vector<std::string> lines = run_refused(
      "1 import_project {}\n"
      "2 save_project " + first_save + "\n"
      "3 save_project " + second_save + "\n"
      "4 list_projects {}\n"
      "5 read_transcript {\"session\":@session,\"token\":@token:t}\n"
      "6 export_editable {\"session\":@session,\"revision\":@revision,\"job\":\"backup\"}\n"
      "7 export_presentation {\"session\":@session,\"revision\":@revision,\"name\":\"Case\",\"job\":\"zip\"}\n",
      {"--folder", (folder_ / "chosen").string(), "--folder", out.string(), "--save", (out / "Case.zip").string()});

  EXPECT_EQ(answer_of(lines, 1)["revision"], 1);
  EXPECT_EQ(answer_of(lines, 2)["revision"], 2);
  EXPECT_EQ(answer_of(lines, 3)["revision"], 3);
  const json listed = answer_of(lines, 4);
  EXPECT_EQ(listed, json::parse(R"([{"id":"g","recovery":false,"title":"Harbour case, twice saved",
                                      "updatedAt":"2024-05-01T10:00:00.000Z"}])"));
  EXPECT_EQ(answer_of(lines, 5), R"({"words":[]})");
  const fs::path backup = answer_of(lines, 6).get<std::string>();
  EXPECT_EQ(read_text(backup / "assets/files/a.bin"), "bytes of a");
  EXPECT_EQ(answer_of(lines, 7), true);
  EXPECT_EQ(zip_entries(out / "Case.zip").size(), 5u);

  // A new start restores the project at its last revision.
  const std::vector<std::string> restored = run_refused("1 restore_project {}\n", {});
  EXPECT_EQ(answer_of(restored, 1)["revision"], 3);
  EXPECT_EQ(answer_of(restored, 1)["graph"]["graph"]["title"], "Harbour case, twice saved");
}

}  // namespace
}  // namespace pelorin::testing
