/*
 * Tests importing a graph folder, graph.json beside its attachment files, into a ProjectLibrary. A
 * folder is either found by search_import_folder and choose_import_candidate or held directly, and
 * check_import_conflict answers a title when the graph's id is taken. import_project_into_library
 * stores the graph as revision 1 in current.json, copies each attachment into objects/ under a
 * version 4 UUID name and opens a session on the project. Failures are expected to leave nothing
 * in the library, links are refused anywhere on an attachment's path, and read_import_graph names
 * what is wrong with a folder.
 */
#include "store/import_project.h"

#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "store/import_search.h"
#include "store/json_read.h"
#include "store/json_text.h"
#include "store/project_dir.h"
#include "store/project_library.h"
#include "name_swapper.h"
#include "temp_folder.h"
#include "validation/validate_graph.h"

namespace pelorin {
namespace {

namespace fs = std::filesystem;
using testing::error_of;
using testing::read_text;
using testing::TempFolder;
using testing::write_text;

// There are two attachments, one in a subfolder, so a link can replace either the file or a folder
// on its way; the extra member is expected back unchanged after import.
nlohmann::json harbour_graph() {
  return nlohmann::json::parse(R"({
    "schemaVersion": 1,
    "graph": {"id": "harbour", "title": "Harbour case", "createdAt": "2024-01-02T03:04:05.000Z",
              "updatedAt": "2024-05-01T10:00:00.000Z"},
    "nodeTypes": [{"id": "person", "label": "Person", "color": "#336699", "shape": "circle"}],
    "edgeTypes": [{"id": "met", "label": "met", "color": "#000000", "directed": true}],
    "nodes": [{"id": "n1", "typeId": "person", "label": "Ada", "notes": "", "properties": {},
               "attachmentIds": ["photo", "notes"]}],
    "edges": [],
    "attachments": [
      {"id": "photo", "path": "assets/img/quay.png", "name": "quay.png", "mime": "image/png", "source": "Photo"},
      {"id": "notes", "path": "assets/notes.txt", "name": "notes.txt", "mime": "text/plain", "source": "Notes"}
    ],
    "extra": {"kept": true}
  })");
}

// The bytes of each attachment derive from its path, so a stored object can be matched to its
// source.
std::string content_of(const std::string& attachment_path) { return "bytes of " + attachment_path; }

// graph.json and one file per attachment, holding content_of its path.
void write_graph_folder(const fs::path& folder, const nlohmann::json& document) {
  for (const nlohmann::json& attachment : document["attachments"]) {
    const fs::path file = folder / attachment["path"].get<std::string>();
    fs::create_directories(file.parent_path());
    write_text(file, content_of(attachment["path"]));
  }
  write_text(folder / "graph.json", document.dump(2));
}

// `folder` held open as the search holds a folder it finds.
ImportFolder held(const fs::path& folder) {
  // The descriptor is opened with O_PATH and shared between copies of the ImportFolder.
  return {folder, std::make_shared<const UniqueFd>(::open(folder.c_str(), O_PATH | O_CLOEXEC))};
}

std::vector<std::string> names_in(const fs::path& folder) {
  std::vector<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

class ImportProject : public ::testing::Test {
 protected:
  void SetUp() override {
    Result<ProjectLibrary> opened = open_project_library(temp_ / "library");
    ASSERT_TRUE(opened) << opened.error();
    // library_ stays empty until opening succeeds, so each test starts with a fresh library in its
    // own temporary folder.
    library_.emplace(std::move(opened).value());
  }

  ProjectLibrary& library() { return *library_; }
  fs::path projects() const { return temp_ / "library/projects"; }
  fs::path project_folder(std::string_view id) const { return project_dir_path(temp_ / "library", id); }

  // A graph folder for the harbour graph at `relative` below the temporary folder.
  fs::path harbour_folder(const std::string& relative) {
    const fs::path folder = temp_ / relative;
    write_graph_folder(folder, harbour_graph());
    return folder;
  }

  TempFolder temp_;
  std::optional<ProjectLibrary> library_;
};

void expect_stored_as_imported(const fs::path& project, const nlohmann::json& graph, const ProjectPayload& payload) {
  Result<nlohmann::json> current = read_json_limited(project / "current.json", kRecordFileLimit);
  ASSERT_TRUE(current) << current.error();
  EXPECT_EQ((*current)["revision"], 1);
  EXPECT_EQ((*current)["graph"], graph);
  // Stored names are objects/ plus a version 4 UUID: the third group starts with 4 and the fourth
  // with 8, 9, a or b.
  const std::regex stored_name("objects/[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
  for (const nlohmann::json& attachment : graph["attachments"]) {
    const std::string stored = (*current)["files"][attachment["id"].get<std::string>()];
    EXPECT_TRUE(std::regex_match(stored, stored_name)) << stored;
    EXPECT_EQ(read_text(project / stored), content_of(attachment["path"]));
  }
  // A first revision has no previous.json.
  EXPECT_FALSE(fs::exists(project / "previous.json"));
  EXPECT_EQ(payload.revision, 1u);
  EXPECT_EQ(payload.graph, graph);
  EXPECT_FALSE(payload.recovery.has_value());
  ASSERT_EQ(payload.assets.size(), graph["attachments"].size());
  // Assets come in the order of the graph's attachments, each with the size of its content and the
  // payload's session.
  for (std::size_t i = 0; i < payload.assets.size(); ++i) {
    const nlohmann::json& attachment = graph["attachments"][i];
    EXPECT_EQ(payload.assets[i].path, attachment["path"]);
    EXPECT_EQ(payload.assets[i].name, attachment["name"]);
    EXPECT_EQ(payload.assets[i].size, content_of(attachment["path"]).size());
    EXPECT_EQ(payload.assets[i].session, payload.session);
  }
}

TEST_F(ImportProject, ImportsTheGraphFolderFoundBelowTheChosenFolderAndOpensIt) {
  const fs::path graph_folder = harbour_folder("Downloads/backup/2024/May/Harbour case");
  // An index.html sits above the graph folder. The search is still expected to choose the graph
  // folder, and its result is expected to carry a presentation-folder note.
  write_text(temp_ / "Downloads/backup/index.html", "<html></html>");
  const std::string source_text = read_text(graph_folder / "graph.json");

  Result<ImportSearchResult> found = search_import_folder(temp_ / "Downloads");
  ASSERT_TRUE(found) << found.error();
  Result<ImportFolder> candidate = choose_import_candidate(*found);
  ASSERT_TRUE(candidate) << candidate.error();
  EXPECT_EQ(candidate->path, graph_folder);
  EXPECT_TRUE(presentation_folders_note(*found).has_value());

  Result<std::optional<std::string>> conflict = check_import_conflict(library(), *candidate);
  ASSERT_TRUE(conflict) << conflict.error();
  // No conflict, because the id harbour is not yet in the library.
  EXPECT_EQ(*conflict, std::nullopt);

  Result<ProjectPayload> payload = import_project_into_library(library(), *candidate, false);
  ASSERT_TRUE(payload) << payload.error();
  const fs::path project = project_folder("harbour");
  expect_stored_as_imported(project, harbour_graph(), *payload);
  EXPECT_EQ(names_in(projects()), std::vector<std::string>{project.filename()});
  ASSERT_TRUE(library().session.has_value());
  EXPECT_EQ(library().session->id, payload->session);
  EXPECT_EQ(library().session->record.revision, 1u);
  // The import only reads the source, so its graph.json is unchanged.
  EXPECT_EQ(read_text(graph_folder / "graph.json"), source_text);
}

TEST_F(ImportProject, ATakenIdIsRefusedUnlessImportedAsASeparateCopy) {
  const fs::path graph_folder = harbour_folder("source");
  ASSERT_TRUE(import_project_into_library(library(), held(graph_folder), false));

  Result<std::optional<std::string>> conflict = check_import_conflict(library(), held(graph_folder));
  ASSERT_TRUE(conflict) << conflict.error();
  // A taken id answers the title of the graph being imported.
  EXPECT_EQ(*conflict, "Harbour case");
  EXPECT_EQ(error_of(import_project_into_library(library(), held(graph_folder), false)),
            "This graph ID is already in the library. Import a separate copy or open the existing saved graph.");
  EXPECT_EQ(names_in(projects()).size(), 1u);

  Result<ProjectPayload> copy = import_project_into_library(library(), held(graph_folder), true);
  ASSERT_TRUE(copy) << copy.error();
  // A separate copy gets a new id, graph- followed by a version 4 UUID, and its title gains "
  // (imported copy)"; every other member stays as in the source.
  const std::string new_id = copy->graph["graph"]["id"];
  EXPECT_TRUE(std::regex_match(new_id, std::regex("graph-[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-"
                                                  "[0-9a-f]{12}")))
      << new_id;
  nlohmann::json expected = harbour_graph();
  expected["graph"]["id"] = new_id;
  expected["graph"]["title"] = "Harbour case (imported copy)";
  expect_stored_as_imported(project_folder(new_id), expected, *copy);
  EXPECT_EQ(names_in(projects()).size(), 2u);
  // The session moves to the copy just imported.
  EXPECT_EQ(library().session->record.graph["graph"]["id"], new_id);
}

TEST_F(ImportProject, AnyFolderAtTheProjectPathCountsAsTaken) {
  // A deleted project keeps its folder; so does anything else found there.
  const fs::path graph_folder = harbour_folder("source");
  fs::create_directories(project_folder("harbour"));
  write_text(project_folder("harbour") / "deleted.json", R"({"id":"harbour"})");

  Result<std::optional<std::string>> conflict = check_import_conflict(library(), held(graph_folder));
  ASSERT_TRUE(conflict) << conflict.error();
  // The title can only come from the candidate here, since the taken folder holds no graph.
  EXPECT_EQ(*conflict, "Harbour case");
  EXPECT_EQ(error_of(import_project_into_library(library(), held(graph_folder), false)),
            "This graph ID is already in the library. Import a separate copy or open the existing saved graph.");
  // The folder that was there is left as it was.
  EXPECT_EQ(names_in(project_folder("harbour")), std::vector<std::string>{"deleted.json"});
}

TEST_F(ImportProject, AnUnreadableAttachmentLeavesNothingInTheLibrary) {
  struct Case {
    const char* name;
    std::function<void(const fs::path& photo)> spoil;
    std::string reason;
  };
  // Each case spoils the photo attachment. The expected error names the attachment's path and the
  // folder, then the reason.
  const Case cases[] = {
      {"missing", [](const fs::path& photo) { fs::remove(photo); }, "No such file or directory (os error 2)"},
      {"a symbolic link inside the folder",
       [](const fs::path& photo) {
         fs::rename(photo, photo.parent_path() / "real.png");
         // Even a relative link to a file in the same folder is refused.
         fs::create_symlink("real.png", photo);
       },
       "Symbolic links are not accepted in projects."},
      {"a file in a linked folder",
       [](const fs::path& photo) {
         const fs::path folder = photo.parent_path();
         fs::rename(folder, folder.parent_path() / "real-img");
         // The attachment's own name is a regular file, but the folder on its way is now a link.
         fs::create_directory_symlink("real-img", folder);
       },
       "Symbolic links are not accepted in projects."},
      {"a folder",
       [](const fs::path& photo) {
         fs::remove(photo);
         fs::create_directory(photo);
       },
       "File escapes its project or is not a regular file."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path graph_folder = harbour_folder(std::string("source-") + c.name);
    c.spoil(graph_folder / "assets/img/quay.png");
    EXPECT_EQ(error_of(import_project_into_library(library(), held(graph_folder), false)),
              "Cannot read attachment \"assets/img/quay.png\" in \"" + graph_folder.string() + "\": " + c.reason);
    // A failed import leaves no project folder and opens no session.
    EXPECT_TRUE(names_in(projects()).empty());
    EXPECT_FALSE(library().session.has_value());
  }
}

// Another process keeps exchanging an attachment's file, or the folder on its
// way, with a link to one outside, while the folder is imported again and
// again: each import refuses the link or copies the file inside.
TEST_F(ImportProject, ANameSwappedForALinkMeanwhileIsNeverFollowed) {
  const std::string secret = "private bytes from outside";
  fs::create_directories(temp_ / "outside/img");
  write_text(temp_ / "outside/img/quay.png", secret);
  struct Case {
    const char* name;
    const char* swapped;  // in the graph folder, exchanged with a link to the same below outside/
  };
  const Case cases[] = {{"the file", "assets/img/quay.png"}, {"a folder on the way", "assets/img"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path graph_folder = harbour_folder(std::string("source-") + c.name);
    const fs::path swapped = graph_folder / c.swapped;
    const fs::path link = swapped.string() + "-link";
    // For the file case the link points at outside/img/quay.png, and for the folder case at
    // outside/img; both reach the secret bytes.
    fs::create_symlink(temp_ / "outside" / fs::path(c.swapped).lexically_relative("assets"), link);
    std::size_t accepted = 0;
    {
      testing::NameSwapper swapper(swapped, link);
      accepted = testing::accepted_attempts(60, 1000, [&] {
        // Each attempt imports a separate copy, so an accepted one never makes the next one
        // conflict; a refused one must name a link.
        Result<ProjectPayload> imported = import_project_into_library(library(), held(graph_folder), true);
        if (!imported) {
          EXPECT_THAT(imported.error(), ::testing::HasSubstr(": Symbolic links are not accepted in projects."));
        }
        return imported.ok();
      });
      // The swapper must have exchanged the names at least once, so the race did take place.
      EXPECT_GT(swapper.exchanges(), 0u);
    }
    EXPECT_GT(accepted, 0u);
    // No stored object holds the bytes from outside, whichever imports were accepted.
    EXPECT_EQ(testing::objects_holding(projects(), secret), 0u);
  }
}

TEST_F(ImportProject, ReadImportGraphNamesWhatIsWrongWithTheFolder) {
  const nlohmann::json invalid = {{"schemaVersion", 1}};
  // read_import_graph is expected to answer the validator's own message for an invalid document.
  const std::optional<std::string> invalid_message = validate_graph(invalid);
  ASSERT_TRUE(invalid_message.has_value());
  const std::string trailed_by_nul = harbour_graph().dump() + std::string("\0not json {{{", 14);
  struct Case {
    const char* name;
    std::function<void(const fs::path& folder)> make;
    std::function<std::string(const std::string& folder)> expected;
  };
  const Case cases[] = {
      {"a file", [](const fs::path& f) { write_text(f, "{}"); },
       [](const std::string&) { return std::string("Choose the extracted folder that directly contains graph.json."); }},
      {"no graph.json", [](const fs::path& f) { fs::create_directories(f / "assets"); },
       [](const std::string& f) {
         return "graph.json was not found in \"" + f +
                "\". Choose the folder that directly contains graph.json, usually a subfolder named after the graph. "
                "Keep its assets folder alongside it. To create an editable export, open the graph in the old "
                "browser editor and choose Export → Editable project.";
       }},
      {"graph.json is a link",
       [](const fs::path& f) {
         write_graph_folder(f, harbour_graph());
         fs::rename(f / "graph.json", f / "real.json");
         fs::create_symlink("real.json", f / "graph.json");
       },
       [](const std::string& f) {
         return "Cannot read graph.json in \"" + f + "\": Symbolic links are not accepted in projects.";
       }},
      {"graph.json is a folder", [](const fs::path& f) { fs::create_directories(f / "graph.json"); },
       [](const std::string& f) {
         return "Cannot read graph.json in \"" + f + "\": File escapes its project or is not a regular file.";
       }},
      {"not a graph document",
       [&](const fs::path& f) {
         fs::create_directories(f);
         write_text(f / "graph.json", invalid.dump());
       },
       [&](const std::string&) { return *invalid_message; }},
      {"a graph followed by a NUL and more",
       [&](const fs::path& f) {
         write_graph_folder(f, harbour_graph());
         write_text(f / "graph.json", trailed_by_nul);
       },
       [&](const std::string& f) {
         // The expected text is what parse_json_text says about the same bytes, so the NUL does
         // not end the document early.
         return "Cannot read graph.json in \"" + f + "\": " + error_of(parse_json_text(trailed_by_nul)).value_or("");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path folder = temp_ / (std::string("case ") + c.name);
    c.make(folder);
    EXPECT_EQ(error_of(read_import_graph(held(folder))), c.expected(folder.string()));
  }
}

TEST_F(ImportProject, GraphJsonIsReadUpToSixteenMebibytes) {
  const fs::path folder = harbour_folder("big");
  std::string text = harbour_graph().dump();
  // Spaces pad the text to exactly kJsonFileLimit bytes and it still parses to the same graph. One
  // more byte is refused both by read_import_graph and by the import.
  text.resize(kJsonFileLimit, ' ');
  write_text(folder / "graph.json", text);
  Result<nlohmann::json> read = read_import_graph(held(folder));
  ASSERT_TRUE(read) << read.error();
  EXPECT_EQ(*read, harbour_graph());

  text.push_back(' ');
  write_text(folder / "graph.json", text);
  EXPECT_EQ(error_of(read_import_graph(held(folder))),
            "Cannot read graph.json in \"" + folder.string() + "\": JSON exceeds the metadata size limit.");
  EXPECT_EQ(error_of(import_project_into_library(library(), held(folder), false)),
            "Cannot read graph.json in \"" + folder.string() + "\": JSON exceeds the metadata size limit.");
}

TEST_F(ImportProject, ASeparateCopyIsValidatedAgain) {
  // The longer title pushes a document at the size limit over it; the new id
  // has the same length as the old one.
  nlohmann::json document = harbour_graph();
  // This id has the same length as the one a separate copy gets, so swapping in the new id changes
  // nothing in the size.
  document["graph"]["id"] = "graph-00000000-0000-4000-8000-000000000000";
  document["graph"]["description"] = "";
  // After padding, the compact document is kMaxGraphDocumentBytes - 16 + 1 bytes. The 16 bytes of
  // " (imported copy)" then bring the copy to one byte over the limit.
  const std::size_t padding = kMaxGraphDocumentBytes - std::string(" (imported copy)").size() + 1 -
                              compact_json(document).size();
  document["graph"]["description"] = std::string(padding, 'x');
  ASSERT_EQ(validate_graph(document), std::nullopt);
  const fs::path folder = temp_ / "at the limit";
  write_graph_folder(folder, document);
  write_text(folder / "graph.json", compact_json(document));

  // The copy is validated after its title changes, and the refusal leaves no project folder.
  EXPECT_EQ(error_of(import_project_into_library(library(), held(folder), true)), "Graph metadata exceeds the 16 MiB limit.");
  EXPECT_TRUE(names_in(projects()).empty());
}

}  // namespace
}  // namespace pelorin
