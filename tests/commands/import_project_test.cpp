// Importing a picked folder: the failure dialog, the conflict question, the
// notice about presentation folders, the note on failures, and folders that
// another process swaps for links while they are imported.
#include <gtest/gtest.h>

#include <algorithm>

#include "commands_fixture.h"
#include "library_fixture.h"
#include "name_swapper.h"
#include "store/import_search.h"
#include "store/project_dir.h"

namespace pelorin {
namespace {

namespace fs = std::filesystem;
using testing::error_of;

// Adds helpers that build an export folder, queue it for the folder picker, and work out the
// presentation note that import messages end with.
class ImportProject : public testing::CommandsTest {
 protected:
  // The chosen folder: an exported graph "harbour" in export/graph, and,
  // when asked, a presentation folder export/site beside it.
  fs::path write_export(bool with_presentation, const nlohmann::json& graph = testing::small_graph("harbour")) {
    // The picker answers `chosen`, the parent of the graph folder, so the import must search below
    // it.
    const fs::path chosen = folder_ / "export";
    fs::create_directories(chosen / "graph");
    testing::write_text(chosen / "graph" / "graph.json", graph.dump(2));
    if (with_presentation) {
      fs::create_directories(chosen / "site");
      testing::write_text(chosen / "site" / "index.html", "<html></html>");
    }
    // Queued so that the next folder dialog answers with it.
    dialogs_.folders.push_back(chosen);
    return chosen;
  }

  std::string note_for(const fs::path& chosen) {
    Result<ImportSearchResult> search = search_import_folder(chosen);
    // The note comes from the same search the command uses, so tests need not fix its wording;
    // value() throws bad_optional_access when there is no note. The two newlines match how the
    // messages append it.
    return "\n\n" + presentation_folders_note(*search).value();
  }

  std::vector<std::string> project_ids() {
    std::vector<std::string> ids;
    // Relies on list_projects answering an array of objects that each carry an id.
    for (const auto& entry : call_ok("list_projects", nlohmann::json::object())) ids.push_back(entry["id"]);
    return ids;
  }
};

TEST_F(ImportProject, ADismissedPickerAnswersNull) {
  // No folder is queued, so the picker is dismissed and the command answers null after that one
  // dialog.
  EXPECT_EQ(*call("import_project", "{}"), "null");
  ASSERT_EQ(dialogs_.shown().size(), 1u);
  EXPECT_EQ(dialogs_.shown()[0].kind, "folder");
  EXPECT_EQ(dialogs_.shown()[0].title, "Import graph \u2014 select a graph folder or its parent");
}

TEST_F(ImportProject, AFolderWithoutAGraphShowsTheFailureThenAnswersNull) {
  fs::create_directories(folder_ / "empty");
  dialogs_.folders.push_back(folder_ / "empty");
  EXPECT_EQ(*call("import_project", "{}"), "null");
  const auto shown = dialogs_.shown();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[1].kind, "tell");
  EXPECT_EQ(shown[1].title, "Could not import graph");
  // The tell text is compared with what choose_import_candidate reports for the same folder, so
  // the wording lives in one place.
  EXPECT_EQ(shown[1].text, choose_import_candidate(*search_import_folder(folder_ / "empty")).error());
  EXPECT_TRUE(fs::is_empty(root_ / "projects"));
}

TEST_F(ImportProject, WithoutAConflictTheNoticeFollowsWithTheNote) {
  const fs::path chosen = write_export(true);
  const nlohmann::json payload = call_ok("import_project", nlohmann::json::object());
  EXPECT_EQ(payload["graph"]["graph"]["id"], "harbour");
  EXPECT_EQ(payload["revision"], 1);
  const auto shown = dialogs_.shown();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[1].kind, "notify");
  EXPECT_EQ(shown[1].title, "Graph imported \u2014 presentation folders also found");
  // Without a conflict no question is asked; the notice names the graph subfolder that was
  // imported, followed by the note.
  EXPECT_EQ(shown[1].text, "Imported the editable graph from \"" + (chosen / "graph").string() + "\"." + note_for(chosen));
}

TEST_F(ImportProject, AConflictDeclinedWritesNothing) {
  save_new_project("harbour");
  const fs::path chosen = write_export(true);
  // A byte snapshot of the whole library shows that the declined import left every file as it was.
  const auto before = testing::tree_bytes(root_);
  // No answer is queued, so the conflict question is dismissed as false.
  EXPECT_EQ(*call("import_project", "{}"), "null");
  const auto shown = dialogs_.shown();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[1].kind, "ask");
  EXPECT_EQ(shown[1].title, "Graph already in library");
  EXPECT_EQ(shown[1].ok_label, "Import separate copy");
  EXPECT_EQ(shown[1].text,
            "\u2018Harbour case\u2019 has the same graph ID as a project already in this library. Import it as a "
            "separate copy?\n\nThe existing project and the source folder will remain unchanged. The copy will have "
            "a new project ID." + note_for(chosen));
  EXPECT_EQ(testing::tree_bytes(root_), before);
}

TEST_F(ImportProject, AConflictAcceptedImportsASeparateCopyWithoutANotice) {
  save_new_project("harbour");
  write_export(true);
  dialogs_.questions.push_back(true);
  const nlohmann::json payload = call_ok("import_project", nlohmann::json::object());
  const std::string id = payload["graph"]["graph"]["id"];
  // The copy gets a fresh id with the graph- prefix and a marked title.
  EXPECT_TRUE(id.starts_with("graph-")) << id;
  EXPECT_EQ(payload["graph"]["graph"]["title"], "Harbour case (imported copy)");
  // No notify follows an accepted conflict, so the last dialog is still the ask.
  EXPECT_EQ(dialogs_.shown().back().kind, "ask");
  EXPECT_EQ(project_ids().size(), 2u);
}

TEST_F(ImportProject, AFailedImportCarriesTheNote) {
  // An attachment whose file is missing fails the import itself.
  const fs::path chosen = write_export(true, testing::small_graph("harbour", {"a1"}));
  const std::string message = error_of(call("import_project", "{}")).value_or("");
  EXPECT_TRUE(message.ends_with(note_for(chosen))) << message;
  EXPECT_TRUE(message.starts_with("Cannot read attachment")) << message;
  EXPECT_EQ(dialogs_.shown().size(), 1u);
  EXPECT_TRUE(fs::is_empty(root_ / "projects"));
}

// Graph folders whose title names the folder and whose one file holds
// bytes that name it too.
class SwappedImport : public ImportProject {
 protected:
  // What one import stored: the folder name recovered from the title, and the bytes of its single
  // attachment. A consistent import has bytes equal to "bytes of " plus that name.
  struct Imported {
    std::string folder;  // as its graph's title names it
    std::string bytes;   // of its file, as stored
  };

  // Each graph gets one attachment a, stored at assets/files/a.bin with content naming the graph,
  // so a mismatch shows the graph and the file came from different folders.
  static void write_graph(const fs::path& folder, const std::string& name) {
    nlohmann::json graph = testing::small_graph(name, {"a"});
    graph["graph"]["title"] = name;
    fs::create_directories(folder / "assets/files");
    testing::write_text(folder / "graph.json", graph.dump());
    testing::write_text(folder / "assets/files/a.bin", "bytes of " + name);
  }

  // Imports `chosen`, a conflict accepted as a separate copy; nothing when
  // the import was refused.
  std::optional<Imported> import_once(const fs::path& chosen) {
    // Assignment replaces whatever earlier attempts left, so each attempt gets exactly one folder
    // answer and accepts the conflict that repeated imports of one graph id raise.
    dialogs_.folders = {chosen};
    dialogs_.questions = {true};
    Result<std::string> answer = call("import_project", "{}");
    // An error, or null from a dismissed or failed pick, counts as an import that was not
    // accepted.
    if (!answer || *answer == "null") return std::nullopt;
    const nlohmann::json graph = nlohmann::json::parse(*answer)["graph"]["graph"];
    // The stored file's path is read from the project's current.json record under files.a,
    // relative to the project folder.
    const fs::path project = project_dir_path(root_, graph["id"].get<std::string>());
    const nlohmann::json record = nlohmann::json::parse(testing::read_text(project / "current.json"));
    const std::string title = graph["title"];
    // The suffix is cut to recover the bare folder name; when it is absent, find gives npos and
    // substr keeps the whole title.
    return Imported{title.substr(0, title.find(" (imported copy)")),
                    testing::read_text(project / record["files"]["a"].get<std::string>())};
  }

  // Imports `chosen` again and again while `first` and `second` are
  // exchanged, until 150 imports were accepted or 600 made.
  std::vector<Imported> imports_while_swapped(const fs::path& chosen, const fs::path& first, const fs::path& second) {
    std::vector<Imported> imported;
    testing::NameSwapper swapper(first, second);
    // Imports repeat while the swapper exchanges the two paths, stopping after 150 accepted
    // imports or 600 attempts.
    testing::accepted_attempts(150, 600, [&] {
      std::optional<Imported> one = import_once(chosen);
      if (one) imported.push_back(*one);
      return one.has_value();
    });
    // At least one exchange must have happened, or the imports were never raced.
    EXPECT_GT(swapper.exchanges(), 0u);
    return imported;
  }
};

TEST_F(SwappedImport, AChosenFolderSwappedForALinkToAnotherGraphFolderGivesOneFoldersGraphWithItsOwnFile) {
  write_graph(folder_ / "chosen", "alpha");
  write_graph(folder_ / "beta", "beta");
  // The chosen path alternates between the real folder alpha and a link to beta; either graph may
  // be imported, but its attachment must come from the same folder.
  fs::create_directory_symlink(folder_ / "beta", folder_ / "chosen-link");
  const std::vector<Imported> imported =
      imports_while_swapped(folder_ / "chosen", folder_ / "chosen", folder_ / "chosen-link");
  EXPECT_GT(imported.size(), 0u);
  const auto mixed = std::count_if(imported.begin(), imported.end(),
                                   [](const Imported& one) { return one.bytes != "bytes of " + one.folder; });
  EXPECT_EQ(mixed, 0) << "of " << imported.size() << " imports";
}

TEST_F(SwappedImport, AGraphFolderSwappedForALinkOutsideTheChosenFolderIsNeverRead) {
  const fs::path chosen = folder_ / "chosen";
  write_graph(chosen / "export/graph", "alpha");
  write_graph(folder_ / "outside", "beta");
  // Here the graph folder inside chosen alternates with a link that leads outside it; only alpha's
  // graph and alpha's file may ever be imported.
  fs::create_directory_symlink(folder_ / "outside", chosen / "export/graph-link");
  const std::vector<Imported> imported =
      imports_while_swapped(chosen, chosen / "export/graph", chosen / "export/graph-link");
  EXPECT_GT(imported.size(), 0u);
  const auto from_outside = std::count_if(imported.begin(), imported.end(), [](const Imported& one) {
    return one.folder != "alpha" || one.bytes != "bytes of alpha";
  });
  EXPECT_EQ(from_outside, 0) << "of " << imported.size() << " imports";
}

}  // namespace
}  // namespace pelorin
