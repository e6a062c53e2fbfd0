// An attachment copy cut short by a kill, through the real program: the
// command runner picks a 1 GiB file and is killed with SIGKILL in the middle
// of copying it; the next start sweeps what the copy left, and objects/
// never holds a part of a file.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <thread>

#include "library_fixture.h"
#include "store/project_dir.h"

namespace pelorin {
namespace {

namespace fs = std::filesystem;

constexpr std::uintmax_t kLargeSize = 1024ull * 1024 * 1024;  // sparse: reading it costs no disk
constexpr std::uintmax_t kWellUnderway = 16ull * 1024 * 1024;

// Starts the runner on `root` with `script` as its input; answers its id.
pid_t start_runner(const fs::path& root, const fs::path& script, const fs::path& picked, const fs::path& out) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int input = ::open(script.c_str(), O_RDONLY);
    const int output = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(input, STDIN_FILENO);
    ::dup2(output, STDOUT_FILENO);
    ::execl(PELORIN_COMMAND_RUNNER, PELORIN_COMMAND_RUNNER, "--root", root.c_str(), "--pick", picked.c_str(),
            static_cast<char*>(nullptr));
    ::_exit(127);
  }
  return pid;
}

// A file of the project, other than its records, that holds part of the
// large file: the copy is under way and not finished.
std::optional<fs::path> partial_copy(const fs::path& project) {
  std::error_code error;
  for (fs::recursive_directory_iterator it(project, error), end; !error && it != end; it.increment(error)) {
    const std::uintmax_t size = it->file_size(error);
    if (!error && it->is_regular_file(error) && size >= kWellUnderway && size < kLargeSize) return it->path();
  }
  return std::nullopt;
}

std::vector<fs::path> files_below(const fs::path& folder) {
  std::vector<fs::path> files;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
    if (!entry.is_directory()) files.push_back(entry.path());
  }
  return files;
}

TEST(KilledCopy, AKillInTheMiddleOfACopyLeavesOnlyCompleteFilesUnderObjectsAfterTheNextStart) {
  testing::TempFolder folder;
  const fs::path root = folder / "library";
  const fs::path large = folder / "survey film.mp4";
  testing::write_text(large, "");
  fs::resize_file(large, kLargeSize);
  testing::write_text(folder / "script", "1 save_project {\"graph\":" + testing::small_graph("g").dump() +
                                             ",\"references\":{}}\n2 pick_attachments {\"session\":@session}\n");
  const fs::path project = project_dir_path(root, "g");

  const pid_t runner = start_runner(root, folder / "script", large, folder / "out");
  ASSERT_GT(runner, 0);
  std::optional<fs::path> partial;
  const auto limit = std::chrono::steady_clock::now() + std::chrono::minutes(2);
  while (!(partial = partial_copy(project)) && std::chrono::steady_clock::now() < limit) {
    int status = 0;
    if (::waitpid(runner, &status, WNOHANG) == runner) FAIL() << "the runner ended before the copy was seen";
    std::this_thread::yield();
  }
  ::kill(runner, SIGKILL);
  ::waitpid(runner, nullptr, 0);
  ASSERT_TRUE(partial) << "no copy under way within two minutes";

  testing::write_text(folder / "script", "1 list_projects {}\n");
  const std::string restart = std::string(PELORIN_COMMAND_RUNNER) + " --root " + root.string() + " < " +
                              (folder / "script").string() + " > " + (folder / "out").string();
  ASSERT_EQ(std::system(restart.c_str()), 0);
  EXPECT_TRUE(testing::read_text(folder / "out").starts_with("ok 1 [{\"id\":\"g\"")) << testing::read_text(folder / "out");

  for (const fs::path& file : files_below(project / "objects")) {
    EXPECT_EQ(fs::file_size(file), kLargeSize) << file << " is a part of the copy";
  }
  // Nor is anything else of the copy left, under any name.
  EXPECT_EQ(files_below(project), (std::vector<fs::path>{project / "current.json"}));
}

}  // namespace
}  // namespace pelorin
