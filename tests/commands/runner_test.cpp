// The command runner's protocol, through the real program.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>

#include "library_fixture.h"
#include "store/project_dir.h"

namespace pelorin {
namespace {

namespace fs = std::filesystem;

// Runs the real command runner through the shell. The script is written to a file and fed as
// standard input, and standard output is captured in another file; standard error is left alone.
class CommandRunner : public ::testing::Test {
 protected:
  // Runs the script with `options` and answers its output lines.
  std::vector<std::string> run(const std::string& script, const std::string& options) {
    testing::write_text(folder_ / "script", script);
    // options is pasted into the shell line as written, so it may carry several space-separated
    // flags.
    const std::string command = std::string(PELORIN_COMMAND_RUNNER) + " --root " + root_.string() + " " + options +
                                " < " + (folder_ / "script").string() + " > " + (folder_ / "out").string();
    // std::system answers the wait status, which is zero only when the runner exited with code 0.
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    std::vector<std::string> lines;
    std::istringstream out(testing::read_text(folder_ / "out"));
    for (std::string line; std::getline(out, line);) lines.push_back(line);
    return lines;
  }

  // Index of the first line that starts with prefix; tests compare two such indices to check the
  // order in which answers arrived.
  static std::size_t position(const std::vector<std::string>& lines, const std::string& prefix) {
    auto found = std::find_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.starts_with(prefix); });
    EXPECT_NE(found, lines.end()) << "no line " << prefix;
    return static_cast<std::size_t>(found - lines.begin());
  }

  testing::TempFolder folder_;
  fs::path root_ = folder_ / "library";
};

// A trailing & starts a call without waiting for it, release frees the held file picker, and wait
// 2 blocks until call 2 answers. @session, @revision and @pick:2 are placeholders that the runner
// fills in before sending a call.
TEST_F(CommandRunner, RunsCallsInOrderOrConcurrentlyWithHeldDialogsAndPlaceholders) {
  testing::write_text(folder_ / "a.txt", "first");
  testing::write_text(folder_ / "b.json", "{ \"z\": 1, \"y\": 2 }");
  const std::string graph = testing::small_graph("g").dump();
  const std::vector<std::string> lines = run(
      "1 save_project {\"graph\":" + graph + ",\"references\":{}}\n"
      "2 pick_attachments {\"session\":@session} &\n"
      "3 list_projects {}\n"
      "release\n"
      "wait 2\n"
      "4 read_transcript {\"session\":@session,\"token\":@pick:2}\n"
      "5 save_project {\"graph\":" + graph + ",\"session\":@session,\"revision\":@revision,\"references\":{}}\n"
      "6 open_project {}\n",
      "--pick hold:" + (folder_ / "a.txt").string() + "," + (folder_ / "b.json").string());

  EXPECT_TRUE(lines.at(0).starts_with("ok 1 {\"graph\":")) << lines.at(0);
  const std::size_t dialog = position(lines, "dialog 1 ");
  EXPECT_EQ(lines[dialog], R"(dialog 1 {"kind":"files","title":"Attach files to this graph","waits":true})");
  // The held picker did not stop call 3; call 2 ended only after release.
  EXPECT_LT(position(lines, "ok 3 [{\"id\":\"g\""), position(lines, "ok 2 [{\"token\":"));
  EXPECT_LT(position(lines, "ok 2 "), position(lines, "ok 4 "));
  // b.json was written with spaces and keys z, y; the answer shows it reparsed with sorted keys
  // and no whitespace.
  EXPECT_EQ(lines[position(lines, "ok 4 ")], R"(ok 4 "{\"y\":2,\"z\":1}")");
  // Call 5 saves on top of call 1's save and is answered with revision 2.
  EXPECT_TRUE(lines[position(lines, "ok 5 ")].find("\"revision\":2,") != std::string::npos);
  EXPECT_EQ(lines.back(),
            R"(err 6 "invalid args `id` for command `open_project`: command open_project missing required key id")");
  // Seven lines: one answer for each of the six calls plus the single dialog line.
  EXPECT_EQ(lines.size(), 7u);
}

// Renaming current.json to previous.json and writing a broken current.json makes opening project r
// ask whether to recover.
TEST_F(CommandRunner, ScriptedAnswersAreUsedInOrderAndUnscriptedDialogsAreDismissed) {
  fs::create_directories(root_);
  testing::write_project(root_, testing::small_graph("r"), 3);
  const fs::path project = project_dir_path(root_, "r");
  fs::rename(project / "current.json", project / "previous.json");
  testing::write_text(project / "current.json", "{");

  // The one scripted answer, cancel, goes to the first dialog. The later recovery prompt and
  // import's folder picker are unscripted and dismissed, and each call answers null.
  const std::vector<std::string> lines =
      run("1 open_project {\"id\":\"r\"}\n2 open_project {\"id\":\"r\"}\n3 import_project {}\n", "--answer cancel");
  // Each call produces a dialog line followed by its answer, hence six lines.
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[0],
            "dialog 1 {\"kind\":\"message\",\"title\":\"Recover saved graph\",\"text\":\"The latest saved version of "
            "\u2018Harbour case\u2019 cannot be opened. Recover the previous saved version?\\n\\nChanges after that "
            "version may be missing. The pre-recovery files will be retained. Cancel leaves this project unchanged; "
            "other saved graphs remain available.\",\"buttons\":[\"Recover previous version\",\"Cancel\"],"
            "\"waits\":true}");
  EXPECT_EQ(lines[1], "ok 1 null");
  EXPECT_TRUE(lines[2].starts_with("dialog 2 {\"kind\":\"message\"")) << lines[2];
  EXPECT_EQ(lines[3], "ok 2 null");
  EXPECT_TRUE(lines[4].starts_with("dialog 3 {\"kind\":\"folder\"")) << lines[4];
  EXPECT_EQ(lines[5], "ok 3 null");
}

// Each script waits on something that never comes: either a held dialog that no call opens, or the
// answer to an import whose folder picker stays held. With a one-second limit, the runner must
// exit with status 2 and its message.
TEST_F(CommandRunner, AWaitThatIsNeverAnsweredEndsWithStatusTwoWithinTheTimeLimit) {
  struct Case {
    std::string script;
    std::string message;
  };
  const Case cases[] = {
      {"release\n", "command-runner: no dialog was held for release within 1 s"},
      {"held\n", "command-runner: no dialog was held within 1 s"},
      {"1 import_project {} &\nwait 1\n", "command-runner: call 1 was not answered within 1 s"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    testing::write_text(folder_ / "script", c.script);
    // The held folder picker is never released by the script itself.
    const std::string command = std::string(PELORIN_COMMAND_RUNNER) + " --root " + root_.string() +
                                " --time-limit 1 --folder hold:" + folder_.path().string() + " < " +
                                (folder_ / "script").string() + " > /dev/null 2> " + (folder_ / "err").string();
    const auto started = std::chrono::steady_clock::now();
    const int status = std::system(command.c_str());
    // Twenty seconds is a loose bound that still catches a runner that ignores its limit.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(20));
    // WIFEXITED is false when a signal ended the process, and then the exit status below means
    // nothing.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 2);
    EXPECT_EQ(testing::read_text(folder_ / "err"), c.message + "\n");
  }
}

}  // namespace
}  // namespace pelorin
