// The dispatcher: names, one answer per call, inline cancel_export, and
// failures of a task confined to it while the mutex it held stays poisoned.
#include <gtest/gtest.h>

#include <future>
#include <regex>
#include <stdexcept>

#include "app/commands/command_table.h"
#include "commands_fixture.h"
#include "library_fixture.h"

namespace pelorin {
namespace {

using testing::CommandsTest;
using testing::error_of;

TEST_F(CommandsTest, NamesMatchWholeAndCaseSensitively) {
  // Lookup is an exact string match: a different case, a trailing space, a prefix, a dash for the
  // underscore and an empty name all go unhandled.
  for (const char* name : {"List_projects", "list_projects ", "list", "cancel-export", ""}) {
    EXPECT_EQ(error_of(call(name, "{}")), "not handled: " + std::string(name));
  }
  // The exact name answers an empty array on a new library.
  EXPECT_EQ(call_ok("list_projects", nlohmann::json::object()), nlohmann::json::array());
}

TEST_F(CommandsTest, TheShellHandlerRefusesANameItDoesNotKnow) {
  // command_handler wraps a dispatcher for the shell; a name outside the table, here shaped like a
  // plugin command, is answered through the Reply with a refusal instead of "not handled".
  CommandHandler handler = command_handler(Dispatcher(command_table()), [this] { return context(); });
  std::promise<Result<std::string>> answer;
  handler("plugin:fs|read_file", "{}", Reply([&](Result<std::string> r) { answer.set_value(std::move(r)); },
                                             failure(kUnansweredCommandText)));
  EXPECT_EQ(error_of(answer.get_future().get()), "This command is not permitted.");
}

TEST_F(CommandsTest, APanickingBodyIsAnsweredAndLeavesTheLibraryPoisoned) {
  std::vector<Command> commands = command_table();
  // The added body takes the library lock and throws while holding it, so the guard unwinds during
  // the exception and leaves that lock poisoned.
  commands.push_back({"explode_in_library", [](CommandArgs&) -> Result<CommandWork> {
                        return CommandWork([](const CommandContext& context) -> Result<std::string> {
                          auto library = context.state.library->lock();
                          throw std::runtime_error("disk said \"no\"");
                        });
                      }});
  const Dispatcher dispatcher(std::move(commands));

  const std::string panicked = error_of(call(dispatcher, "explode_in_library", "{}")).value_or("");
  // The task number varies, so only its digits are matched; the quotes inside the exception text
  // come back escaped.
  EXPECT_TRUE(std::regex_match(panicked, std::regex(R"(task [0-9]+ panicked with message "disk said \\"no\\"")")))
      << panicked;
  // Both commands need the library lock, so they fail with the poison text instead of running.
  for (const char* name : {"list_projects", "restore_project"}) {
    EXPECT_EQ(error_of(call(dispatcher, name, "{}")), "poisoned lock: another task failed inside") << name;
  }
  // Work that needs no lock goes on.
  EXPECT_EQ(*call(dispatcher, "cancel_export", R"({"job":"j"})"), "null");
}

TEST_F(CommandsTest, CancelExportAnswersInlineAndFlagsOnlyTheRunningJob) {
  auto cancel = std::make_shared<std::atomic<bool>>(false);
  // With no job running, cancelling any id, including near-misses of "job-1", answers null.
  for (const char* other : {"job-1 ", "JOB-1", "job-"}) {
    EXPECT_EQ(*call("cancel_export", nlohmann::json{{"job", other}}.dump()), "null");
  }
  **state_.export_job->lock() = ExportJob{"job-1", cancel};
  // A different id also answers null but leaves the flag untouched.
  EXPECT_EQ(*call("cancel_export", R"({"job":"job-0"})"), "null");
  EXPECT_FALSE(cancel->load());

  // Answered before invoke returns: no pool task.
  std::optional<Result<std::string>> answer;
  // The answer goes into a plain optional with no waiting, so the test sees whether it arrived
  // before invoke returned.
  Reply reply([&](Result<std::string> r) { answer = std::move(r); }, failure(kUnansweredCommandText));
  ASSERT_TRUE(dispatcher_.invoke(context(), "cancel_export", R"({"job":"job-1"})", reply));
  ASSERT_TRUE(answer.has_value());
  EXPECT_EQ(**answer, "null");
  EXPECT_TRUE(cancel->load());
  // Cancelling sets the flag without clearing the slot.
  EXPECT_TRUE((*state_.export_job->lock())->has_value()) << "the slot stays occupied";
}

TEST_F(CommandsTest, CancelExportAnswersThePoisonOfTheExportSlot) {
  try {
    // Taking the export slot's lock and throwing while it is held poisons that slot alone.
    auto slot = state_.export_job->lock();
    throw std::runtime_error("export failed");
  } catch (const std::runtime_error&) {
  }
  EXPECT_EQ(error_of(call("cancel_export", R"({"job":"j"})")), "poisoned lock: another task failed inside");
  // The library lock is separate, so list_projects still works after the export slot is poisoned.
  EXPECT_EQ(call_ok("list_projects", nlohmann::json::object()), nlohmann::json::array());
}

TEST_F(CommandsTest, ConcurrentSavesOfOneRevisionAreOrderedByTheLibrary) {
  // Both saves carry the same session and base revision; exactly one may move the project to
  // revision 2, and the other must be refused with an error that mentions the revision.
  const nlohmann::json opened = save_new_project("g");
  nlohmann::json args = {{"graph", opened["graph"]},
                         {"session", opened["session"]},
                         {"revision", opened["revision"]},
                         {"references", nlohmann::json::object()}};
  std::vector<std::future<Result<std::string>>> saves;
  for (int i = 0; i < 2; ++i) {
    // Each save runs on its own thread through the fixture's blocking call; args is only read, so
    // the two threads can share it.
    saves.push_back(std::async(std::launch::async, [&] { return call("save_project", args.dump()); }));
  }
  std::vector<std::string> answers;
  int saved = 0;
  for (auto& save : saves) {
    Result<std::string> answer = save.get();
    if (answer) {
      ++saved;
      EXPECT_EQ(nlohmann::json::parse(*answer)["revision"], 2);
    } else {
      answers.push_back(answer.error());
    }
  }
  EXPECT_EQ(saved, 1);
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_NE(answers[0].find("revision"), std::string::npos) << answers[0];
}

}  // namespace
}  // namespace pelorin
