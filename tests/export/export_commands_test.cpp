// The two export commands through the command runner: the real dispatcher,
// the export slot around the bodies, cancel_export and the events.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <nlohmann/json.hpp>

#include "../store/library_fixture.h"
#include "export_fixture.h"

namespace pelorin::testing {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Call 1 opens project g; later calls take its session and revision through the @session and
// @revision placeholders.
constexpr const char* kOpen = "1 open_project {\"id\":\"g\"}\n";
// The backup uses job j1 and the zip uses job j2, so events and cancels can be matched to one
// export.
constexpr const char* kBackupArgs = "{\"session\":@session,\"revision\":@revision,\"job\":\"j1\"}";
constexpr const char* kZipArgs = "{\"session\":@session,\"revision\":@revision,\"name\":\"Case\",\"job\":\"j2\"}";

class ExportCommands : public ::testing::Test {
 protected:
  // Each test starts with an empty out folder and project g holding one attachment, asset-a.
  ExportCommands() {
    fs::create_directories(out_);
    write_project(root_, small_graph("g", {"asset-a"}));
  }

  std::vector<std::string> run(const std::string& script, const std::vector<std::string>& options) {
    std::vector<std::string> command = {PELORIN_COMMAND_RUNNER, "--root", root_.string()};
    command.insert(command.end(), options.begin(), options.end());
    return run_with_script(command, folder_.path(), script);
  }

  // A missing line gives a readable placeholder, so an EXPECT_EQ failure names the prefix instead
  // of the test crashing.
  static std::string line_of(const std::vector<std::string>& lines, const std::string& prefix) {
    auto found = std::find_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.starts_with(prefix); });
    return found == lines.end() ? "(no line " + prefix + ")" : *found;
  }
  static std::size_t count_of(const std::vector<std::string>& lines, const std::string& prefix) {
    return std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.starts_with(prefix); });
  }

  TempFolder folder_;
  fs::path root_ = folder_ / "library";
  fs::path out_ = folder_ / "out";
};

TEST_F(ExportCommands, BackupAnswersItsFolderAndNamesItsJobInEveryEvent) {
  const std::vector<std::string> lines =
      run(std::string(kOpen) + "2 export_editable " + kBackupArgs + "\n", {"--folder", out_.string()});
  const std::string answer = line_of(lines, "ok 2 ");
  // substr(5) drops the five characters of "ok 2 " before parsing the answered folder path.
  const fs::path backup = json::parse(answer.substr(5)).get<std::string>();
  EXPECT_EQ(read_text(backup / "assets/files/asset-a.bin"), "bytes of asset-a");
  EXPECT_TRUE(fs::exists(backup / "graph.json"));
  // Every event line must be a backup progress event for job j1, and there must be at least four
  // of them.
  EXPECT_EQ(count_of(lines, "event editable-backup-progress {\"job\":\"j1\",\"progress\":"),
            count_of(lines, "event "));
  EXPECT_GE(count_of(lines, "event "), 4u);
}

TEST_F(ExportCommands, OneExportAtATimeAndCancelWhileTheDialogIsOpen) {
  // The backup holds the slot once its folder picker is held; only then
  // does the presentation export start.
  const fs::path target = out_ / "Case.zip";
  // Call 3 is refused while call 2 holds the slot, and cancelling an unknown job still answers
  // null. Cancelling j1 makes call 2 fail once its picker is released, and after that the slot is
  // free for call 6.
  const std::vector<std::string> lines = run(std::string(kOpen) +
                                                 "2 export_editable " + kBackupArgs + " &\n"
                                                 "held\n"
                                                 "3 export_presentation " + kZipArgs + "\n"
                                                 "4 cancel_export {\"job\":\"other\"}\n"
                                                 "5 cancel_export {\"job\":\"j1\"}\n"
                                                 "release\n"
                                                 "wait 2\n"
                                                 "6 export_presentation " + kZipArgs + "\n"
                                                 "7 export_editable " + kBackupArgs + "\n",
                                             {"--folder", "hold:" + out_.string(), "--save", target.string()});
  EXPECT_EQ(line_of(lines, "err 3 "), "err 3 \"Another export is already running.\"");
  EXPECT_EQ(line_of(lines, "ok 4 "), "ok 4 null");
  EXPECT_EQ(line_of(lines, "ok 5 "), "ok 5 null");
  EXPECT_EQ(line_of(lines, "err 2 "), "err 2 \"Export cancelled.\"");
  EXPECT_EQ(line_of(lines, "ok 6 "), "ok 6 true") << "the slot is free again";
  EXPECT_EQ(line_of(lines, "ok 7 "), "ok 7 null") << "a dismissed picker answers null";
  // Only the zip landed in out, so the cancelled backup left no folder behind.
  EXPECT_EQ(entry_names(out_), std::vector<std::string>{"Case.zip"});
  EXPECT_EQ(zip_entries(target).size(), 4u);
  // The cancelled backup sent no progress events, and presentation progress events carry no job
  // member.
  EXPECT_EQ(count_of(lines, "event editable-backup-progress"), 0u);
  EXPECT_EQ(line_of(lines, "event presentation-export-progress").find("\"job\""), std::string::npos);
}

TEST_F(ExportCommands, DismissedSaveDialogAnswersFalseAndStaleRevisionsAreRefused) {
  // Without --save the save dialog is dismissed, which answers false; revision 99 is refused as no
  // longer current.
  const std::vector<std::string> lines =
      run(std::string(kOpen) + "2 export_presentation " + kZipArgs +
              "\n3 export_editable {\"session\":@session,\"revision\":99,\"job\":\"\"}\n",
          {});
  EXPECT_EQ(line_of(lines, "ok 2 "), "ok 2 false");
  EXPECT_EQ(line_of(lines, "err 3 "), "err 3 \"Export revision is no longer current.\"");
  // Neither call wrote anything into out.
  EXPECT_TRUE(entry_names(out_).empty());
}

}  // namespace
}  // namespace pelorin::testing
