// Attaching picked files and reading transcripts of the open project.
#include <gtest/gtest.h>

#include "app/commands/transcript_body.h"
#include "commands_fixture.h"
#include "library_fixture.h"
#include "store/project_dir.h"

namespace pelorin {
namespace {

namespace fs = std::filesystem;
using testing::error_of;

// `session_` is set when the fixture is constructed, so every test starts with project "g" saved
// and open.
class Attachments : public testing::CommandsTest {
 protected:
  // Picks `file` into the open project and answers its token.
  std::string attach(const fs::path& file) {
    // Queues one pick for the next dialog, then returns the token of the first record the command
    // answers.
    dialogs_.picks.push_back({file});
    const nlohmann::json records = call_ok("pick_attachments", {{"session", session_}});
    return records.at(0).at("token");
  }

  nlohmann::json transcript_args(const std::string& token) const { return {{"session", session_}, {"token", token}}; }

  // Throws while the library's lock guard is held. The later test shows this leaves the lock
  // reporting "poisoned lock: another task failed inside".
  void poison_library() {
    try {
      auto library = state_.library->lock();
      throw std::runtime_error("failed inside");
    } catch (const std::runtime_error&) {
    }
  }

  std::string session_ = save_new_project("g")["session"];
};

TEST_F(Attachments, PickedFilesBecomeRecordsInThePickersOrder) {
  testing::write_text(folder_ / "b.txt", "second");
  testing::write_text(folder_ / "a.png", "first");
  dialogs_.picks.push_back({folder_ / "b.txt", folder_ / "a.png"});
  const nlohmann::json records = call_ok("pick_attachments", {{"session", session_}});
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0]["name"], "b.txt");
  EXPECT_EQ(records[1]["name"], "a.png");
  EXPECT_EQ(records[1]["mime"], "image/png");
  EXPECT_EQ(records[1]["session"], session_);
  EXPECT_EQ(dialogs_.shown().at(0).title, "Attach files to this graph");
}

// No pick is queued, so the dialog is dismissed. pick_attachments still answers "[]", while
// read_transcript, which does take the library, reports the poisoned lock.
TEST_F(Attachments, ADismissedPickerAnswersAnEmptyListWithoutTheLibrary) {
  // The poisoned mutex proves that nothing tried to take it.
  poison_library();
  EXPECT_EQ(*call("pick_attachments", nlohmann::json{{"session", session_}}.dump()), "[]");
  EXPECT_EQ(error_of(call("read_transcript", transcript_args("t").dump())),
            "poisoned lock: another task failed inside");
}

// The file's whitespace is dropped and keys are sorted at every depth. The non-ASCII "é" comes
// back unescaped.
TEST_F(Attachments, TranscriptsComeBackCompactWithSortedKeys) {
  testing::write_text(folder_ / "t.json", "{ \"b\": 1,\n  \"a\": [1, {\"d\": \"\u00e9\", \"c\": null}] }\n");
  const nlohmann::json text = call_ok("read_transcript", transcript_args(attach(folder_ / "t.json")));
  EXPECT_EQ(text, "{\"a\":[1,{\"c\":null,\"d\":\"\u00e9\"}],\"b\":1}");
}

// The quoted string is exactly `kTranscriptLimit` bytes long. One trailing space makes it one byte
// over, and that is refused even though it is still valid JSON. text.txt holds valid JSON, yet it
// is refused with the same text.
TEST_F(Attachments, TranscriptsAreReadUpToSixteenMebibytes) {
  // A JSON string of exactly the limit, and one byte more.
  const std::string at_limit = "\"" + std::string(kTranscriptLimit - 2, 'a') + "\"";
  testing::write_text(folder_ / "limit.json", at_limit);
  testing::write_text(folder_ / "over.json", at_limit + " ");
  testing::write_text(folder_ / "text.txt", "{}");

  const nlohmann::json read = call_ok("read_transcript", transcript_args(attach(folder_ / "limit.json")));
  EXPECT_EQ(read.get<std::string>().size(), at_limit.size());
  for (const char* refused : {"over.json", "text.txt"}) {
    EXPECT_EQ(error_of(call("read_transcript", transcript_args(attach(folder_ / refused)).dump())),
              kTranscriptRefusedText)
        << refused;
  }
}

// The project is written directly with two JSON-mime attachments whose stored files hold "[1]".
// Opening it gives a new session, whose tokens are then used.
TEST_F(Attachments, TheTranscriptMimeMustMatchExactly) {
  // Stored mimes come from the graph document, in any letter case.
  nlohmann::json graph = testing::small_graph("h", {"upper", "lower"});
  graph["attachments"][0]["mime"] = "Application/JSON";
  graph["attachments"][1]["mime"] = "application/json";
  const Record record = testing::write_project(root_, graph);
  for (const auto& [id, stored] : record.files) testing::write_text(project_dir_path(root_, "h") / stored, "[1]");
  const nlohmann::json opened = call_ok("open_project", {{"id", "h"}});
  session_ = opened["session"];

  // "Application/JSON" is refused and only "application/json" is read. An unknown token yields
  // some error.
  EXPECT_EQ(error_of(call("read_transcript", transcript_args(opened["assets"][0]["token"]).dump())),
            kTranscriptRefusedText);
  EXPECT_EQ(call_ok("read_transcript", transcript_args(opened["assets"][1]["token"])), "[1]");
  EXPECT_TRUE(error_of(call("read_transcript", transcript_args("no-such-token").dump())));
}

}  // namespace
}  // namespace pelorin
