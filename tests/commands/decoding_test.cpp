// Argument decoding: the exact rejection texts, and that a rejected call
// does no work.
#include <gtest/gtest.h>

#include "app/commands/command_args.h"
#include "app/commands/export_args.h"
#include "commands_fixture.h"
#include "library_fixture.h"

namespace pelorin {
namespace {

using testing::CommandsTest;
using testing::error_of;

// One decoder rejection: the command name, its raw argument JSON, and the exact error text the
// call must answer.
struct DecodeCase {
  const char* command;
  const char* args;
  const char* expected;  // the rejection text
};

// Each case must fail in decoding, so no dialog opens and the projects folder of the freshly
// opened library stays empty; a body that ran before the refusal would show in one or the other.
TEST_F(CommandsTest, RejectedArgumentsAnswerTheirTextAndWriteNothing) {
  // The texts show the decoder's rules: a missing key and a wrong JSON type are named per key;
  // revision must be an integer that fits in 64 unsigned bits, so -1, 1.5, 1e3 (printed 1000.0)
  // and 2^64 (printed as a double) all fail; each value in references must be a string; and an
  // array argument such as [] reads as missing its first key.
  const DecodeCase cases[] = {
      {"open_project", "{}", "invalid args `id` for command `open_project`: command open_project missing required key id"},
      {"open_project", R"({"id":null})", "invalid args `id` for command `open_project`: type must be string, but is null"},
      {"delete_project", R"({"id":7})", "invalid args `id` for command `delete_project`: type must be string, but is number"},
      {"save_project", R"({"references":{}})",
       "invalid args `graph` for command `save_project`: command save_project missing required key graph"},
      {"save_project", R"({"graph":{},"session":"s","revision":-1,"references":{}})",
       "invalid args `revision` for command `save_project`: number must be an unsigned 64-bit integer, but is -1"},
      {"save_project", R"({"graph":{},"session":"s","revision":1.5,"references":{}})",
       "invalid args `revision` for command `save_project`: number must be an unsigned 64-bit integer, but is 1.5"},
      {"save_project", R"({"graph":{},"session":"s","revision":1e3,"references":{}})",
       "invalid args `revision` for command `save_project`: number must be an unsigned 64-bit integer, but is 1000.0"},
      {"save_project", R"({"graph":{},"session":"s","revision":18446744073709551616,"references":{}})",
       "invalid args `revision` for command `save_project`: number must be an unsigned 64-bit integer, but is "
       "1.8446744073709552e+19"},
      {"save_project", R"({"graph":{},"revision":"2","references":{}})",
       "invalid args `revision` for command `save_project`: type must be number, but is string"},
      {"save_project", R"({"graph":{},"session":3,"references":{}})",
       "invalid args `session` for command `save_project`: type must be string, but is number"},
      {"save_project", R"({"graph":{}})",
       "invalid args `references` for command `save_project`: command save_project missing required key references"},
      {"save_project", R"({"graph":{},"references":null})",
       "invalid args `references` for command `save_project`: type must be object, but is null"},
      {"save_project", R"({"graph":{},"references":{"a1":"t","a2":5}})",
       "invalid args `references` for command `save_project`: type must be string, but is number"},
      {"read_transcript", R"({"token":"t"})",
       "invalid args `session` for command `read_transcript`: command read_transcript missing required key session"},
      {"pick_attachments", "[]",
       "invalid args `session` for command `pick_attachments`: command pick_attachments missing required key session"},
      {"cancel_export", R"({"job":false})", "invalid args `job` for command `cancel_export`: type must be string, but is boolean"},
  };
  // All cases share one test, so the streamed command and arguments name the case that failed.
  for (const DecodeCase& c : cases) {
    EXPECT_EQ(error_of(call(c.command, c.args)), std::string(c.expected)) << c.command << " " << c.args;
  }
  EXPECT_TRUE(dialogs_.shown().empty());
  EXPECT_TRUE(std::filesystem::is_empty(root_ / "projects"));
}

TEST_F(CommandsTest, AbsentOrNullOptionalsAndANullGraphReachTheBody) {
  // Without session and revision the save creates the project.
  const std::pair<const char*, std::string> absent_forms[] = {{"g-absent", ""},
                                                                {"g-null", R"("session":null,"revision":null,)"}};
  // Each form uses its own graph id, so each save creates a separate project, and each project
  // starts at revision 1.
  for (const auto& [graph_id, absent] : absent_forms) {
    const std::string graph = testing::small_graph(graph_id).dump();
    // The absent form inserts nothing, so the object begins directly with graph; the null form's
    // trailing comma leads into it.
    Result<std::string> saved = call("save_project", "{" + absent + R"("graph":)" + graph + R"(,"references":{}})");
    ASSERT_TRUE(saved) << saved.error();
    EXPECT_EQ(nlohmann::json::parse(*saved)["revision"], 1);
  }
  // The body, not the decoder, refuses a null graph.
  Result<std::string> refused = call("save_project", R"({"graph":null,"references":{}})");
  ASSERT_FALSE(refused);
  // Only the absence of the decoder's "invalid args" prefix is checked; the body's own wording is
  // not pinned.
  EXPECT_EQ(refused.error().find("invalid args"), std::string::npos) << refused.error();
}

TEST(CommandArgs, UnsignedIntegersCoverTheWholeRange) {
  // 18446744073709551615 is 2^64 - 1, the largest uint64, and -0 is an integer zero; both must
  // decode, where 2^64 and -1 failed above.
  CommandArgs args("export_editable", R"({"session":"s","revision":18446744073709551615,"job":"j","zero":-0})");
  // The extra "zero" key does not stop the struct decoder, which succeeds with it present.
  Result<ExportEditableArgs> decoded = decode_export_editable_args(args);
  ASSERT_TRUE(decoded) << decoded.error();
  EXPECT_EQ(decoded->revision, 18446744073709551615u);
  EXPECT_EQ(decoded->job, "j");
  EXPECT_EQ(*args.u64("zero"), 0u);
  // u64 on a missing key answers the same missing-key text as whole-struct decoding, naming the
  // command given to CommandArgs.
  EXPECT_EQ(error_of(args.u64("absent")),
            "invalid args `absent` for command `export_editable`: command export_editable missing required key absent");
}

TEST(CommandArgs, ExportArgumentsDecodeInTheirOrder) {
  // The first failing key is named even when later ones fail too.
  CommandArgs missing_name("export_presentation", R"({"session":"s","revision":2})");
  EXPECT_EQ(error_of(decode_export_presentation_args(missing_name)),
            "invalid args `name` for command `export_presentation`: command export_presentation missing required key "
            "name");
  // The keys are written in alphabetical order, not the decoder's order, and still decode: JSON
  // key order does not matter.
  CommandArgs complete("export_presentation", R"({"job":"j","name":"Case","revision":2,"session":"s"})");
  Result<ExportPresentationArgs> decoded = decode_export_presentation_args(complete);
  ASSERT_TRUE(decoded) << decoded.error();
  EXPECT_EQ(decoded->name, "Case");
  EXPECT_EQ(decoded->revision, 2u);
}

}  // namespace
}  // namespace pelorin
