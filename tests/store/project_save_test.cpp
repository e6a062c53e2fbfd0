/*
 * Tests saving a project revision: current.json moves to previous.json, the next revision is
 * written as current.json, and the session advances, while stale, foreign or invalid saves leave
 * the disk untouched. Each test starts from project "g", which has attachments a1 and a2 and is
 * opened at revision 1, and calls save_project_revision through the fixture's save helper. Several
 * tests block the second write by putting a folder where current.json goes, then clear it and
 * repeat the save to show that the session kept its former record. Later tests cover first saves
 * that create a project, deleted projects, and byte-exact records across saves, recovery and
 * import.
 */
#include <gtest/gtest.h>

#include "demo/builtin_demo.h"
#include "failing_flush.h"
#include "library_fixture.h"
#include "store/import_project.h"
#include "store/import_search.h"
#include "store/project_delete.h"
#include "store/record.h"
#include "store/recovery.h"
#include "validation/validate_graph.h"

namespace pelorin {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using testing::error_of;

// A file among the built-in media; an attachment reference to it is "builtin:" followed by this
// path.
const char* const kBuiltinPhoto = "assets/images/quillhaven-boathouse-summer-1957.jpg";

// The references of an opened project's attachments by id (a1, a2), as
// its payload gives their tokens.
AttachmentReferences tokens_of(const ProjectPayload& opened) {
  AttachmentReferences tokens;
  // The key is the first two characters of the asset name, so an asset named "a1.bin" maps to
  // "a1"; this holds only while every attachment id is two characters long.
  for (const AssetRecord& asset : opened.assets) tokens[asset.name.substr(0, 2)] = asset.token;
  return tokens;
}

// Project "g" with attachments a1 and a2, open at revision 1.
class ProjectSaveTest : public testing::LibraryTest {
 protected:
  // Writes the project, then opens it, which starts the session that every test saves into; a
  // failed ASSERT here stops the test before its body runs.
  void SetUp() override {
    first_ = testing::write_project(root_, testing::small_graph("g", {"a1", "a2"}));
    Result<ProjectPayload> opened = load_project(library_, "g");
    ASSERT_TRUE(opened) << opened.error();
    opened_ = std::move(*opened);
    tokens_ = tokens_of(opened_);
  }

  // Session and revision are optional because the first save of a new graph passes neither.
  Result<ProjectPayload> save(const json& graph, const AttachmentReferences& references,
                              std::optional<std::string> session, std::optional<std::uint64_t> revision) {
    return save_project_revision(library_, graph, references, std::move(session), revision);
  }

  // Differs from the stored graph only in its title, so the id and attachments stay the same; each
  // call builds a new copy.
  json edited_graph() const {
    json graph = first_.graph;
    graph["graph"]["title"] = "Edited";
    return graph;
  }

  // The record as written at revision 1; its files map is used to build the expected text of later
  // records.
  Record first_;
  ProjectPayload opened_;
  AttachmentReferences tokens_;
};

TEST_F(ProjectSaveTest, SaveKeepsTheFormerRecordAsPreviousAndWritesTheNextRevision) {
  // Captured before the save because these exact bytes must reappear as previous.json.
  const std::string first_text = testing::read_text(project_folder("g") / "current.json");
  Result<ProjectPayload> saved = save(edited_graph(), tokens_, opened_.session, 1);
  ASSERT_TRUE(saved) << saved.error();
  EXPECT_EQ(saved->revision, 2u);
  EXPECT_EQ(saved->session, opened_.session);
  EXPECT_EQ(saved->graph, edited_graph());
  ASSERT_EQ(saved->assets.size(), 2u);
  // Tokens stay the same across saves within one session, so the old references still resolve.
  EXPECT_EQ(saved->assets[0].token, opened_.assets[0].token);
  EXPECT_EQ(saved->assets[1].size, opened_.assets[1].size);

  EXPECT_EQ(testing::read_text(project_folder("g") / "previous.json"), first_text);
  // The files map is unchanged because the edited graph names the same attachments.
  EXPECT_EQ(testing::read_text(project_folder("g") / "current.json"),
            record_to_json_text(Record{2, edited_graph(), first_.files}));
  // An export snapshot is tied to one revision; once revision 2 is saved, asking for revision 1 is
  // refused.
  EXPECT_EQ(error_of(snapshot_for_export(library_, opened_.session, 1)), "Export revision is no longer current.");
  EXPECT_EQ(snapshot_for_export(library_, opened_.session, 2)->graph, edited_graph());

  // The same revision again is stale; the next one saves.
  EXPECT_EQ(error_of(save(edited_graph(), tokens_, opened_.session, 1)),
            "Stale project revision. Reopen before saving.");
  // Revision 2's bytes, which the third save must move into previous.json.
  const std::string second_text = testing::read_text(project_folder("g") / "current.json");
  ASSERT_TRUE(save(first_.graph, tokens_, opened_.session, 2));
  EXPECT_EQ(testing::read_text(project_folder("g") / "previous.json"), second_text);
  EXPECT_EQ(testing::read_text(project_folder("g") / "current.json"), record_to_json_text(Record{3, first_.graph, first_.files}));
}

// Every case must fail before anything is written: tree_bytes takes the bytes of every file under
// the root, and the session must stay at revision 1.
TEST_F(ProjectSaveTest, RefusedSavesWriteNothing) {
  json other_id = edited_graph();
  other_id["graph"]["id"] = "h";
  json invalid = edited_graph();
  invalid["schemaVersion"] = 2;
  AttachmentReferences missing = tokens_;
  missing.erase("a2");
  AttachmentReferences builtin = tokens_;
  // Built-in references are accepted only when a new graph is created, as
  // FirstSaveOfANewGraphCreatesAndOpensIt shows; here the save is refused.
  builtin["a1"] = std::string("builtin:") + kBuiltinPhoto;
  const std::string& session = opened_.session;

  struct Case {
    const char* name;
    json graph;
    AttachmentReferences references;
    std::optional<std::string> session;
    std::optional<std::uint64_t> revision;
    std::string message;
  };
  // The last two cases show that validation comes first: an invalid graph gets its validation
  // message even with a foreign session and revision 0. A session without a revision counts as
  // stale, a revision without a session is reported as a missing session, and a changed graph id
  // is treated like a foreign session.
  const std::vector<Case> cases = {
      {"older revision", edited_graph(), tokens_, session, 0, "Stale project revision. Reopen before saving."},
      {"newer revision", edited_graph(), tokens_, session, 7, "Stale project revision. Reopen before saving."},
      {"session without revision", edited_graph(), tokens_, session, std::nullopt,
       "Stale project revision. Reopen before saving."},
      {"foreign session", edited_graph(), tokens_, "other-session", 1,
       "This project session is no longer active. Reopen the graph."},
      {"changed graph id", other_id, tokens_, session, 1, "This project session is no longer active. Reopen the graph."},
      {"revision without session", edited_graph(), tokens_, std::nullopt, 1, "Missing project session."},
      {"missing reference", edited_graph(), missing, session, 1, "Missing attachment reference."},
      {"built-in reference", edited_graph(), builtin, session, 1, "Attachment does not belong to this project session."},
      {"invalid graph", invalid, tokens_, session, 1, *validate_graph(invalid)},
      {"invalid graph in a foreign session", invalid, tokens_, "other-session", 0, *validate_graph(invalid)},
  };
  // Taken after the cases are built and before any save, so that any byte written by a refused
  // save would show up.
  const auto before = testing::tree_bytes(root_);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(error_of(save(c.graph, c.references, c.session, c.revision)), c.message);
  }
  EXPECT_EQ(testing::tree_bytes(root_), before);
  EXPECT_EQ(library_.session->record.revision, 1u);
}

TEST_F(ProjectSaveTest, FailedSecondWriteKeepsTheSessionsRecordSoTheSaveCanBeRepeated) {
  const std::string first_text = testing::read_text(project_folder("g") / "current.json");
  // Replacing current.json with a folder that is not empty makes the final move over it fail.
  fs::remove(project_folder("g") / "current.json");
  fs::create_directories(project_folder("g") / "current.json" / "in-the-way");
  EXPECT_EQ(error_of(save(edited_graph(), tokens_, opened_.session, 1)),
            "failed to persist temporary file: Is a directory (os error 21)");
  // previous.json already holds the former record, so previous.json is written before current.json
  // is replaced.
  EXPECT_EQ(testing::read_text(project_folder("g") / "previous.json"), first_text);
  // The session keeps revision 1 after the failure, which is why the same revision can be saved
  // again below.
  EXPECT_EQ(library_.session->record.revision, 1u);

  fs::remove_all(project_folder("g") / "current.json");
  // The repeat uses revision 1 again; previous.json is rewritten from the session's record and
  // comes out with the same bytes as before.
  Result<ProjectPayload> repeated = save(edited_graph(), tokens_, opened_.session, 1);
  ASSERT_TRUE(repeated) << repeated.error();
  EXPECT_EQ(repeated->revision, 2u);
  EXPECT_EQ(testing::read_text(project_folder("g") / "previous.json"), first_text);
}

TEST_F(ProjectSaveTest, AFailedFolderFlushAfterTheMovesAnswersSuccessAndTheSessionAdvances) {
  // Once current.json holds the new record, answering a failure would leave
  // the session on the old one: the next save would be refused as stale.
  testing::FailingFlushAfterMove failing;
  // While `failing` is alive, the directory flush after each move fails, yet the save must still
  // report success.
  Result<ProjectPayload> saved = save(edited_graph(), tokens_, opened_.session, 1);
  ASSERT_TRUE(saved) << saved.error();
  // One failing call for each moved file, as the message says.
  EXPECT_EQ(failing.calls(), 2) << "previous.json and current.json";
  EXPECT_EQ(saved->revision, 2u);
  EXPECT_EQ(library_.session->record.revision, 2u);
  EXPECT_EQ(testing::read_text(project_folder("g") / "current.json"),
            record_to_json_text(Record{2, edited_graph(), first_.files}));
  // Revision 2 being accepted here proves that the session moved on despite the flush failures.
  Result<ProjectPayload> next = save(first_.graph, tokens_, opened_.session, 2);
  ASSERT_TRUE(next) << next.error();
  EXPECT_EQ(next->revision, 3u);
}

// previous.json always holds the former record as the writer writes it: at
// a session's first save the record serialised again (whatever form the
// file had), later the bytes that the last save wrote, also across a save
// that failed half way.
TEST_F(ProjectSaveTest, PreviousHoldsTheFormerRecordAsWrittenAcrossASequenceOfSaves) {
  const fs::path current = project_folder("g") / "current.json";
  // The record is rewritten as a three-element array with an indented graph; the reader accepts
  // this form, but the writer never produces it.
  json reordered = json::parse(record_to_json_text(first_));
  testing::write_text(current, "[" + reordered["revision"].dump() + ",\n" + reordered["graph"].dump(2) + ",\n" +
                                   reordered["files"].dump() + "]\n");
  // Reopening starts a new session, so tokens from the fixture's session no longer resolve and are
  // read again.
  Result<ProjectPayload> reopened = load_project(library_, "g");
  ASSERT_TRUE(reopened) << reopened.error();
  const std::string& session = reopened->session;
  const AttachmentReferences tokens = tokens_of(*reopened);

  json graph = first_.graph;
  // The titles need string escapes, control characters and multi-byte UTF-8 sequences.
  const std::vector<std::string> titles = {"Caf\xC3\xA9 \"quoted\" \\ back", "Tab\there, line\nbreak \x01",
                                           "\xF0\x9F\x94\xA5 \xE2\x80\xA8 end"};
  for (std::size_t index = 0; index < titles.size(); ++index) {
    SCOPED_TRACE(index);
    // Copied before the save because the save replaces the session's record.
    const Record former = library_.session->record;
    graph["graph"]["title"] = titles[index];
    // Gives x values of 0.1, 0.2 and 0.3 and y values around -1e20, so the numbers print with
    // fractions and exponents.
    const double x = 0.1 * static_cast<double>(index + 1);
    graph["layout"] = {{"mode", "2d"},
                       {"positions2d", {{{"id", graph["nodes"][0]["id"]}, {"x", x}, {"y", -x * 1e21}}}},
                       {"positions3d", json::array()}};
    Result<ProjectPayload> saved = save(graph, tokens, session, former.revision);
    ASSERT_TRUE(saved) << saved.error();
    // On the first pass previous.json holds the former record serialised again, not the array text
    // that was on disk.
    EXPECT_EQ(testing::read_text(project_folder("g") / "previous.json"), record_to_json_text(former));
    EXPECT_EQ(testing::read_text(current), record_to_json_text(library_.session->record));
  }

  const std::string last_text = testing::read_text(current);
  fs::remove(current);
  fs::create_directories(current / "in-the-way");
  graph["graph"]["title"] = "Not saved";
  // After three saves the session is at revision 4; the blocked save fails and leaves it there.
  EXPECT_FALSE(save(graph, tokens, session, 4));
  fs::remove_all(current);
  graph["graph"]["title"] = "Saved again";
  ASSERT_TRUE(save(graph, tokens, session, 4));
  // previous.json holds the bytes of the last save that succeeded, not anything from the failed
  // attempt.
  EXPECT_EQ(testing::read_text(project_folder("g") / "previous.json"), last_text);
}

// The record as the serialiser before the compact writer wrote it: each
// value through nlohmann's dump, joined in the record's key order.
std::string dumped_record(const Record& record) {
  // Compact output with no ASCII escaping, and invalid UTF-8 replaced rather than thrown on.
  const auto dump = [](const json& value) { return value.dump(-1, ' ', false, json::error_handler_t::replace); };
  return "{\"revision\":" + std::to_string(record.revision) + ",\"graph\":" + dump(record.graph) +
         ",\"files\":" + dump(json(record.files)) + "}";
}

// The graph with text that needs every kind of escape, UTF-8 of each
// length, numbers that print in several forms and keys whose byte order is
// not their alphabetical one; `step` makes each version differ.
json awkward_graph(json graph, int step) {
  // The step goes into the title so that each version differs from the one before.
  graph["graph"]["title"] = "Step " + std::to_string(step) + ": Caf\xC3\xA9 \"quoted\" \\ back\t\x01\x1f\x7f";
  graph["nodes"][0]["notes"] = "line\nbreak\r\f\b \xE2\x80\xA8 \xF0\x9F\x94\xA5 \xEF\xBF\xBF end";
  // Includes -0.0, 5e-324 (the smallest positive double), 1e21, a large negative integer and
  // UINT64_MAX, along with keys whose byte order differs from their alphabetical order.
  graph["extra"] = {{"Zeta", 1},
                    {"alpha", {0.1 * step, -0.0, 1e21, 5e-324, -123456789012345LL, 18446744073709551615ULL}},
                    {"\xC3\xA9t\xC3\xA9", json::array({true, false, nullptr, json::object(), json::array()})},
                    {"edges", "after edgeTypes"},
                    {"edgeTypes", std::string(3000, 'x') + "\"" + std::string(5, '\\')}};
  return graph;
}

// The open session's attachment references, from the payload that opened
// or last saved it (its assets follow the graph's attachments).
AttachmentReferences references_of(const ProjectPayload& payload) {
  AttachmentReferences references;
  // Pairs assets with attachments by position, which relies on the payload listing its assets in
  // the graph's attachment order.
  for (std::size_t index = 0; index < payload.assets.size(); ++index) {
    references[payload.graph["attachments"][index]["id"].get<std::string>()] = payload.assets[index].token;
  }
  return references;
}

// After every save, previous.json holds exactly the bytes that current.json
// held before it, and current.json the bytes that the former serialiser
// wrote for the new record; a refused save leaves both as they were.
// Followed through the first save after opening a file that an earlier
// version wrote, saves in one session, refused and half-failed saves, a
// recovery, an import and a new project.
TEST_F(ProjectSaveTest, PreviousIsAlwaysTheFormerCurrentAndEveryRecordKeepsTheFormerSerialisersBytes) {
  fs::path folder = project_folder("g");
  ProjectPayload payload;
  int step = 0;
  // Compares against the session's record after each step, so it follows whichever project is
  // open.
  const auto expect_current_as_dumped = [&] {
    EXPECT_EQ(testing::read_text(folder / "current.json"), dumped_record(library_.session->record));
  };
  const auto take = [&](Result<ProjectPayload> opened) {
    ASSERT_TRUE(opened) << opened.error();
    payload = std::move(*opened);
  };
  // Reads current.json first, saves the next awkward graph at the session's revision, then checks
  // that previous.json is the old current.json and current.json the dumped new record.
  const auto save_next = [&] {
    SCOPED_TRACE("step " + std::to_string(step + 1));
    const std::string before = testing::read_text(folder / "current.json");
    const ProjectSession& session = *library_.session;
    // step is increased before the graph is built, so the first save is step 1.
    take(save(awkward_graph(session.record.graph, ++step), references_of(payload), session.id,
              session.record.revision));
    EXPECT_EQ(testing::read_text(folder / "previous.json"), before);
    expect_current_as_dumped();
  };

  // current.json is written as the former serialiser did before the project is opened.
  testing::write_text(folder / "current.json", dumped_record(Record{1, awkward_graph(first_.graph, 0), first_.files}));
  take(load_project(library_, "g"));
  save_next();
  save_next();
  save_next();

  const auto files_before = testing::tree_bytes(folder);
  json invalid = library_.session->record.graph;
  invalid["schemaVersion"] = 2;
  EXPECT_FALSE(save(invalid, references_of(payload), payload.session, payload.revision));
  // payload.revision - 1 is stale; like the invalid graph, it must leave every file in the folder
  // unchanged.
  EXPECT_FALSE(save(library_.session->record.graph, references_of(payload), payload.session, payload.revision - 1));
  EXPECT_EQ(testing::tree_bytes(folder), files_before);
  save_next();

  // current.json cannot be replaced: previous.json has moved already, the
  // session keeps its record and the next save starts from it.
  const std::string last_current = testing::read_text(folder / "current.json");
  fs::remove(folder / "current.json");
  fs::create_directories(folder / "current.json" / "in-the-way");
  // The blocked save fails after previous.json has already moved.
  EXPECT_FALSE(save(awkward_graph(payload.graph, 99), references_of(payload), payload.session, payload.revision));
  fs::remove_all(folder / "current.json");
  // Restores the last current bytes so that the next save's previous.json can be compared with
  // them.
  testing::write_text(folder / "current.json", last_current);
  save_next();

  // A truncated current.json makes the project unusable, which recovery requires.
  testing::write_text(folder / "current.json", "{\"revision\":");
  Result<Record> asked = load_previous_revision(library_, "g");
  ASSERT_TRUE(asked) << asked.error();
  // The recovered record becomes current.json and opens a session, which the following saves
  // continue from.
  take(recover_previous_revision(library_, "g", *asked));
  expect_current_as_dumped();
  save_next();
  save_next();

  const fs::path import_source = folder_ / "import-source";
  json imported = awkward_graph(testing::small_graph("imported", {"b1"}), 50);
  fs::create_directories(import_source / "assets/files");
  testing::write_text(import_source / "assets/files/b1.bin", "bytes of b1");
  testing::write_text(import_source / "graph.json", imported.dump(2));
  Result<ImportSearchResult> found = search_import_folder(import_source);
  ASSERT_TRUE(found) << found.error();
  Result<ImportFolder> candidate = choose_import_candidate(*found);
  ASSERT_TRUE(candidate) << candidate.error();
  // From here on the imported project is open, and folder is switched so that save_next checks its
  // files.
  take(import_project_into_library(library_, *candidate, false));
  folder = project_folder("imported");
  expect_current_as_dumped();
  save_next();
  save_next();

  // Creating through a save without session or revision; the graph names no attachments, so no
  // references are given.
  take(save(awkward_graph(testing::small_graph("created"), 60), {}, std::nullopt, std::nullopt));
  folder = project_folder("created");
  expect_current_as_dumped();
  save_next();
  save_next();
}

TEST_F(ProjectSaveTest, DroppedAttachmentKeepsItsObjectAndToken) {
  json dropped = edited_graph();
  // Removes a2 from the graph and from the node that referred to it.
  dropped["attachments"].erase(1);
  dropped["nodes"][0]["attachmentIds"] = json::array({"a1"});
  Result<ProjectPayload> saved = save(dropped, tokens_, opened_.session, 1);
  ASSERT_TRUE(saved) << saved.error();
  // The saved record's files map drops a2.
  EXPECT_EQ(library_.session->record.files, (std::map<std::string, std::string>{{"a1", first_.files.at("a1")}}));
  // The stored object of a2 stays on disk.
  EXPECT_TRUE(fs::exists(project_folder("g") / first_.files.at("a2")));
  // The session's token for a2 still resolves.
  EXPECT_TRUE(resolve_session_attachment(library_, opened_.session, tokens_["a2"]));
  // Brought back by its token in a later save.
  const std::string second_text = testing::read_text(project_folder("g") / "current.json");
  // Saving the first graph with the same tokens brings a2 back, so the files map equals the first
  // record's again.
  ASSERT_TRUE(save(first_.graph, tokens_, opened_.session, 2));
  EXPECT_EQ(testing::read_text(project_folder("g") / "previous.json"), second_text);
  EXPECT_EQ(testing::read_text(project_folder("g") / "current.json"), record_to_json_text(Record{3, first_.graph, first_.files}));
}

TEST_F(ProjectSaveTest, SaveAfterDeletionOfTheOpenProjectFindsNoSession) {
  ASSERT_TRUE(mark_project_deleted(library_, "g"));
  // Deleting the open project ends its session, so a save with the old session id finds none.
  EXPECT_EQ(error_of(save(edited_graph(), tokens_, opened_.session, 1)), "No project is open.");
}

// A graph with one attachment that the built-in media hold.
json new_graph_with_builtin_photo(const std::string& id) {
  json graph = testing::small_graph(id);
  // The attachment's path is the built-in file's path.
  graph["attachments"].push_back({{"id", "photo"}, {"path", kBuiltinPhoto}, {"name", "boathouse.jpg"},
                                   {"mime", "image/jpeg"}, {"source", "built in"}});
  return graph;
}

std::vector<std::string> project_folder_names(const fs::path& root) {
  std::vector<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(root / "projects")) {
    names.push_back(entry.path().filename().string());
  }
  // Sorted so that lists can be compared; names beginning with a dot are included.
  std::sort(names.begin(), names.end());
  return names;
}

TEST_F(ProjectSaveTest, FirstSaveOfANewGraphCreatesAndOpensIt) {
  const json graph = new_graph_with_builtin_photo("graph-new");
  Result<ProjectPayload> created =
      save(graph, {{"photo", std::string("builtin:") + kBuiltinPhoto}}, std::nullopt, std::nullopt);
  ASSERT_TRUE(created) << created.error();
  EXPECT_EQ(created->revision, 1u);
  // Creating a project starts a new session in place of the fixture's.
  EXPECT_NE(created->session, opened_.session);
  ASSERT_EQ(created->assets.size(), 1u);
  const auto photo = demo_asset(kBuiltinPhoto);
  ASSERT_TRUE(photo);
  // The stored size equals the size of the built-in file's bytes.
  EXPECT_EQ(created->assets[0].size, photo->size());

  Result<ResolvedAttachment> resolved =
      resolve_session_attachment(library_, created->session, created->assets[0].token);
  ASSERT_TRUE(resolved) << resolved.error();
  // The resolved file holds the built-in bytes.
  EXPECT_EQ(testing::read_text(resolved->path), testing::bytes_text(*photo));
  EXPECT_EQ(testing::read_text(root_ / "settings.json"), R"({"activeGraphId":"graph-new"})");
  // No folder whose name begins with a dot is left behind.
  for (const std::string& name : project_folder_names(root_)) EXPECT_FALSE(name.starts_with(".")) << name;
}

TEST_F(ProjectSaveTest, FirstSaveThatCannotCreateLeavesTheLibraryAsItWas) {
  testing::write_project(root_, testing::small_graph("deleted"));
  // A project marked deleted keeps its folder, and its id still counts as existing.
  ASSERT_TRUE(mark_project_deleted(library_, "deleted"));
  // Includes the deleted project's folder; no case may add or remove a folder.
  const auto folders = project_folder_names(root_);
  const char* const import_message = "Import a project folder to bring its attachments into the project library.";
  struct Case {
    const char* name;
    json graph;
    AttachmentReferences references;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"session tokens instead of built-in references", new_graph_with_builtin_photo("graph-new"),
       {{"photo", tokens_["a1"]}}, import_message},
      {"no reference", new_graph_with_builtin_photo("graph-new"), {}, import_message},
      {"built-in reference of another file", new_graph_with_builtin_photo("graph-new"),
       {{"photo", "builtin:assets/images/exhibit-7-thinner-drum.jpg"}}, import_message},
      {"id of a deleted project", testing::small_graph("deleted"), {},
       "Graph already exists. Open it before saving changes."},
      {"id of an existing project", testing::small_graph("g"), {},
       "Graph already exists. Open it before saving changes."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(error_of(save(c.graph, c.references, std::nullopt, std::nullopt)), c.message);
    EXPECT_EQ(project_folder_names(root_), folders);
  }
  // Every refused creation leaves the fixture's session open.
  EXPECT_EQ(library_.session->id, opened_.session);
}

TEST_F(ProjectSaveTest, CreatedProjectStaysWhenOpeningItFails) {
  fs::remove(root_ / "settings.json");
  // A folder at settings.json makes writing the active id fail after the project has been written.
  fs::create_directory(root_ / "settings.json");
  const json graph = testing::small_graph("graph-new");
  EXPECT_EQ(error_of(save(graph, {}, std::nullopt, std::nullopt)),
            "failed to persist temporary file: Is a directory (os error 21)");
  // The created project stays on disk even though opening it failed.
  EXPECT_TRUE(read_revision_file(project_folder("graph-new"), "current.json"));
  // A second attempt is refused because the graph now exists.
  EXPECT_EQ(error_of(save(graph, {}, std::nullopt, std::nullopt)),
            "Graph already exists. Open it before saving changes.");
}

}  // namespace
}  // namespace pelorin
