/*
 * Tests search_import_folder, which walks a chosen folder and reports, sorted, the folders holding
 * graph.json and the folders holding only HTML files. It also tests choose_import_candidate, which
 * turns such a result into one opened folder or into an error message listing what was found.
 * Small helpers build trees of empty files, folders and symbolic links inside a TempFolder; each
 * test then searches the tree and compares the found paths relative to the chosen root. Passing
 * the depth or entry limit, or meeting an unreadable subfolder, fails the whole call with a
 * message instead of a partial result. One test runs the search in a forked child so that folder
 * permissions apply even when tests run as root.
 */
#include "store/import_search.h"

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "store/io_error.h"
#include "temp_folder.h"

namespace pelorin {
namespace {

namespace fs = std::filesystem;
using testing::error_of;
using testing::TempFolder;

// Creates any missing parent folders, then an empty file; without O_TRUNC an existing file keeps
// its content. A failed open ends only this helper through ASSERT_GE, so the calling test keeps
// running but is marked failed.
void touch(const fs::path& path) {
  fs::create_directories(path.parent_path());
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
  ASSERT_GE(fd, 0) << path;
  ::close(fd);
}

// The found folders relative to the chosen one ("." for itself), in order.
std::vector<std::string> relative(const ImportSearchResult& result, const std::vector<fs::path>& folders) {
  std::vector<std::string> names;
  for (const fs::path& folder : folders) {
    // Paths are compared to the root exactly, so the root itself becomes "." rather than an empty
    // string; every other path is made relative without touching the file system, keeping the
    // order the result gives.
    names.push_back(folder == result.root ? "." : folder.lexically_relative(result.root).string());
  }
  return names;
}

// A tree of empty files, folders and symbolic links under one chosen folder.
struct Tree {
  std::vector<std::string> files;
  std::vector<std::string> folders;
  // Each link is created with its target text as given, so a relative target such as
  // "../target.txt" resolves from the link's own folder, and the target need not exist.
  std::vector<std::pair<std::string, std::string>> links;  // name, target
};

// Files come first, then bare folders, then links, each step creating missing parents, so a link
// placed in a folder made earlier simply shares it.
void build(const fs::path& root, const Tree& tree) {
  for (const std::string& file : tree.files) touch(root / file);
  for (const std::string& folder : tree.folders) fs::create_directories(root / folder);
  for (const auto& [name, target] : tree.links) {
    fs::create_directories((root / name).parent_path());
    fs::create_symlink(target, root / name);
  }
}

TEST(SearchImportFolder, FindsGraphAndPresentationFoldersSorted) {
  struct Case {
    const char* name;
    Tree tree;
    std::vector<std::string> graph_folders;
    std::vector<std::string> presentation_folders;
  };
  // Expected lists are in result order. In the presentation case, "both" holds graph.json and
  // index.html and counts only as a graph folder; "SLIDES.HTM" shows that case and the .htm ending
  // don't matter, while ".html" alone does not count and "..html" does. Links named graph.json
  // count even when dangling, a link to a folder is not entered, and a link named index.html does
  // not count.
  const Case cases[] = {
      {"the chosen folder itself", {{"graph.json", "assets/a.png"}, {}, {}}, {"."}, {}},
      {"five levels down", {{"a/b/c/d/e/graph.json", "a/b/c/d/e/assets/x.png"}, {}, {}}, {"a/b/c/d/e"}, {}},
      {"a graph folder below another", {{"graph.json", "copy/graph.json"}, {}, {}}, {".", "copy"}, {}},
      {"presentation beside a graph folder",
       {{"graph/graph.json", "site/index.html", "dot/.html", "upper/SLIDES.HTM", "both/graph.json",
         "both/index.html", "double/..html"},
        {},
        {}},
       {"both", "graph"},
       {"double", "site", "upper"}},
      {"a folder named graph.json is no graph folder", {{}, {"x/graph.json"}, {}}, {}, {}},
      {"a link named graph.json makes a graph folder",
       {{"target.txt"}, {}, {{"dangling/graph.json", "/nowhere"}, {"linked/graph.json", "../target.txt"}}},
       {"dangling", "linked"},
       {}},
      {"a link to a folder below is skipped", {{"real/graph.json"}, {}, {{"alias", "real"}}}, {"real"}, {}},
      {"a link to a presentation file does not count", {{"pages/index.txt"}, {}, {{"pages/index.html", "index.txt"}}},
       {}, {}},
      {"component order, names by bytes",
       {{"a-b/graph.json", "a/b/graph.json", "B/graph.json", "\xc3\xa9/graph.json"}, {}, {}},
       {"B", "a/b", "a-b", "\xc3\xa9"},
       {}},
  };
  // In the last case paths sort component by component: "a/b" comes before "a-b" because "a" is
  // compared against "a-b", although whole-string byte order would put '-' (0x2D) before '/'
  // (0x2F).
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder temp;
    build(temp.path(), c.tree);
    // A fresh TempFolder per case keeps the trees apart; the result's root must be the path passed
    // in, unchanged.
    Result<ImportSearchResult> result = search_import_folder(temp.path());
    ASSERT_TRUE(result) << result.error();
    EXPECT_EQ(result->root, temp.path());
    EXPECT_EQ(relative(*result, result->graph_folders), c.graph_folders);
    EXPECT_EQ(relative(*result, result->presentation_folders), c.presentation_folders);
  }
}

TEST(SearchImportFolder, ChosenFolderThatIsALinkIsSearchedUnderItsOwnName) {
  TempFolder temp;
  touch(temp / "real/inner/graph.json");
  fs::create_symlink(temp / "real", temp / "chosen");
  // The chosen path is a link to "real"; found folders and the candidate keep the link's name in
  // their paths instead of the resolved target.
  Result<ImportSearchResult> result = search_import_folder(temp / "chosen");
  ASSERT_TRUE(result) << result.error();
  EXPECT_EQ(result->graph_folders, std::vector<fs::path>{temp / "chosen/inner"});
  Result<ImportFolder> candidate = choose_import_candidate(*result);
  ASSERT_TRUE(candidate) << candidate.error();
  EXPECT_EQ(candidate->path, temp / "chosen/inner");
}

TEST(SearchImportFolder, RefusesAChoiceThatIsNoFolder) {
  TempFolder temp;
  touch(temp / "file");
  // A regular file gets a fixed message, while a missing path gets the quoted path followed by the
  // system text for errno 2.
  EXPECT_EQ(error_of(search_import_folder(temp / "file")), "Choose an extracted folder to search for editable graphs.");
  EXPECT_EQ(error_of(search_import_folder(temp / "missing")),
            "Cannot access the selected folder \"" + (temp / "missing").string() +
                "\": No such file or directory (os error 2)");
}

// Shared by both limit tests: running past the depth limit and past the entry count give the same
// refusal, naming the chosen root.
std::string too_many_message(const fs::path& root) {
  return "The folder \"" + root.string() +
         "\" contains too many files or too many levels of subfolders to finish searching. Select a folder closer "
         "to your graph and try again. Nothing was imported.";
}

TEST(SearchImportFolder, SearchesSixtyFourLevelsAndRefusesTheSixtyFifth) {
  TempFolder temp;
  const fs::path root = temp / "chosen";
  fs::path deepest = root;
  // Builds exactly kMaxImportSearchDepth nested "d" folders below root, so graph.json sits in a
  // folder at the deepest level still searched.
  for (int depth = 1; depth <= kMaxImportSearchDepth; ++depth) deepest /= "d";
  touch(deepest / "graph.json");

  Result<ImportSearchResult> result = search_import_folder(root);
  ASSERT_TRUE(result) << result.error();
  EXPECT_EQ(result->graph_folders, std::vector<fs::path>{deepest});

  // One empty folder a level deeper is enough to refuse the whole search, and the graph found
  // before is no longer reported.
  fs::create_directory(deepest / "d");
  EXPECT_EQ(error_of(search_import_folder(root)), too_many_message(root));
}

TEST(SearchImportFolder, MeetsFiftyThousandEntriesAndRefusesOneMore) {
  TempFolder temp;
  const fs::path root = temp / "chosen";
  constexpr int kFolders = 5;
  // Splits the entry budget so the five folders plus their files use it up exactly; the ASSERT
  // rules out a remainder. For a limit of 50000, each folder gets 9999 files and 5 + 5 × 9999 =
  // 50000. The chosen root itself is not among the counted entries.
  const std::size_t files_per_folder = (kMaxImportSearchEntries - kFolders) / kFolders;
  ASSERT_EQ(kFolders + kFolders * files_per_folder, kMaxImportSearchEntries);
  for (int folder = 0; folder < kFolders; ++folder) {
    const fs::path dir = root / ("f" + std::to_string(folder));
    fs::create_directories(dir);
    for (std::size_t file = 0; file < files_per_folder; ++file) touch(dir / std::to_string(file));
  }

  Result<ImportSearchResult> result = search_import_folder(root);
  ASSERT_TRUE(result) << result.error();
  EXPECT_TRUE(result->graph_folders.empty());

  // One extra entry at the root, even the graph.json the search looks for, turns the result into
  // the refusal.
  touch(root / "graph.json");
  EXPECT_EQ(error_of(search_import_folder(root)), too_many_message(root));
}

// Runs `call` in a child process that cannot pass folder permissions (root
// drops to the user nobody) and answers its text; nothing when the child
// could not drop its rights.
std::optional<std::string> answer_without_privileges(const std::function<std::string()>& call) {
  int pipe_fds[2];
  if (::pipe(pipe_fds) != 0) return std::nullopt;
  // The child runs call and writes its text into the pipe; the parent reads until end of file,
  // then judges the child's exit status.
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(pipe_fds[0]);
    // Only a root child changes identity: supplementary groups first, then the group, then the
    // user, since after setuid it could no longer change the group. Any failure exits with 2,
    // which the parent turns into nullopt. A child that is not root runs call unchanged.
    if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0)) {
      ::_exit(2);
    }
    const std::string text = call();
    // _exit skips the atexit handlers and stream flushing that the forked copy of the test process
    // would otherwise repeat; a short write exits with 1, so a truncated text is never taken as
    // the answer.
    const bool written = ::write(pipe_fds[1], text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ::_exit(written ? 0 : 1);
  }
  ::close(pipe_fds[1]);
  std::string text;
  char buffer[4096];
  // The parent closed its write end just before, so read returns 0 once the child exits and closes
  // its own copy; a read error also ends the loop.
  for (ssize_t count; (count = ::read(pipe_fds[0], buffer, sizeof buffer)) > 0;) text.append(buffer, count);
  ::close(pipe_fds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  // A signal, a failed privilege drop (2) or a short write (1) all give nullopt, which the caller
  // treats as not being able to run here.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  return text;
}

TEST(SearchImportFolder, AnUnreadableSubfolderStopsTheSearchNamingIt) {
  TempFolder temp;
  touch(temp / "graph/graph.json");
  fs::create_directory(temp / "locked");
  // The temp folder must be enterable by the unprivileged user, and mode 0 denies "locked" even to
  // its owner, so the failure arises whether or not the test started as root.
  ASSERT_EQ(::chmod(temp.path().c_str(), 0755), 0);
  ASSERT_EQ(::chmod((temp / "locked").c_str(), 0), 0);

  std::optional<std::string> answer = answer_without_privileges([&] {
    Result<ImportSearchResult> result = search_import_folder(temp.path());
    return result ? std::string("found") : result.error();
  });
  if (!answer) GTEST_SKIP() << "cannot drop privileges here";
  // The error names the unreadable subfolder, not the chosen root, with the text for errno 13, and
  // must match search_failed_message for that path and EACCES.
  EXPECT_EQ(*answer, "Could not finish searching \"" + (temp / "locked").string() +
                         "\": Permission denied (os error 13). Select a readable editable graph folder directly. "
                         "Nothing was imported.");
  EXPECT_EQ(search_failed_message(temp / "locked", EACCES), *answer);
}

ImportSearchResult found(const fs::path& root, const std::vector<std::string>& graphs,
                         const std::vector<std::string>& presentations = {}) {
  // The fourth member stays empty. An empty graph name stands for the root itself, which the
  // message lists as "Selected folder"; presentation names have no such case.
  ImportSearchResult result{root, {}, {}, {}};
  for (const std::string& name : graphs) result.graph_folders.push_back(name.empty() ? root : root / name);
  for (const std::string& name : presentations) result.presentation_folders.push_back(root / name);
  return result;
}

const char kNoteText[] =
    "Presentation exports are for viewing and cannot be imported as editable graphs. Open their HTML file in a "
    "browser to view them. To edit, use an editable project export containing graph.json.";

TEST(ChooseImportCandidate, NamesTheFoldersWhenThereIsNotExactlyOne) {
  const fs::path root = "/home/ada/Exports";
  struct Case {
    const char* name;
    ImportSearchResult result;
    std::string expected;
  };
  // Two graph folders list the root first. With none, the message adds the presentation note only
  // when presentation folders exist, and the folder named by the invalid byte 0xFF is shown with a
  // replacement character.
  const Case cases[] = {
      {"two, the selected folder first",
       found(root, {"", "Old copy/graph"}),
       "Found 2 folders containing graph.json inside \"/home/ada/Exports\":\n\n• Selected folder\n• Old copy/graph\n\n"
       "Choose Import graph again and select the folder for the graph you want. Nothing was imported."},
      {"none, with the presentation note",
       found(root, {}, {"site", "\xff"}),
       "No editable graph found in \"/home/ada/Exports\" or its subfolders. No graph.json file was found.\n\n"
       "Choose an extracted editable project folder. If the graph is saved in the old browser editor, open it there "
       "and choose Export → Editable project.\n\nFound 2 possible presentation folder(s) with HTML files but no "
       "graph.json:\n\n• site\n• \xef\xbf\xbd\n\n" +
           std::string(kNoteText)},
      {"none, without a note",
       found(root, {}),
       "No editable graph found in \"/home/ada/Exports\" or its subfolders. No graph.json file was found.\n\n"
       "Choose an extracted editable project folder. If the graph is saved in the old browser editor, open it there "
       "and choose Export → Editable project."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(error_of(choose_import_candidate(c.result)), c.expected);
  }
}

TEST(ChooseImportCandidate, ListsTwelveFoldersAndCountsTheRest) {
  std::vector<std::string> names;
  // Thirteen names, g/a to g/m: the message lists the first twelve and counts the one left over,
  // then appends the note for "deck".
  for (char letter = 'a'; letter <= 'm'; ++letter) names.push_back(std::string("g/") + letter);
  const ImportSearchResult result = found("/x", names, {"deck"});
  EXPECT_EQ(error_of(choose_import_candidate(result)),
            "Found 13 folders containing graph.json inside \"/x\":\n\n• g/a\n• g/b\n• g/c\n• g/d\n• g/e\n• g/f\n"
            "• g/g\n• g/h\n• g/i\n• g/j\n• g/k\n• g/l\n… and 1 more folders\n\nChoose Import graph again and "
            "select the folder for the graph you want. Nothing was imported.\n\nFound 1 possible presentation "
            "folder(s) with HTML files but no graph.json:\n\n• deck\n\n" +
                std::string(kNoteText));
}

TEST(ChooseImportCandidate, TheOneGraphFolderIsTheCandidateHeldOpenAndTheNoteStandsApart) {
  TempFolder temp;
  touch(temp / "a/b/graph.json");
  touch(temp / "site/index.html");
  Result<ImportSearchResult> result = search_import_folder(temp.path());
  ASSERT_TRUE(result) << result.error();
  Result<ImportFolder> candidate = choose_import_candidate(*result);
  ASSERT_TRUE(candidate) << candidate.error();
  EXPECT_EQ(candidate->path, temp / "a/b");
  // The folder found, whatever its name leads to by now.
  fs::rename(temp / "a/b", temp / "a/moved");
  struct stat status {};
  // fd is the folder opened when the candidate was chosen, so graph.json is still found through it
  // after the rename, though candidate->path no longer exists.
  EXPECT_EQ(::fstatat(candidate->fd->get(), "graph.json", &status, 0), 0);
  EXPECT_EQ(presentation_folders_note(*result),
            "Found 1 possible presentation folder(s) with HTML files but no graph.json:\n\n• site\n\n" +
                std::string(kNoteText));
  // With no presentation folders the note is absent, not an empty string.
  EXPECT_EQ(presentation_folders_note(found("/x", {"a/b"})), std::nullopt);
}

}  // namespace
}  // namespace pelorin
