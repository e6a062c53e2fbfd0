// Dialogs requested from pool threads are shown on the main loop while only
// the requester waits; the scripted presenter of the automation variant
// records each request and takes the queued answer.
#include <glib.h>
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <future>
#include <nlohmann/json.hpp>
#include <thread>

#include "shell/presented_dialogs.h"
#include "shell/scripted_dialog_presenter.h"

namespace pelorin {
namespace {

class ScriptedDialogs : public ::testing::Test {
 protected:
  void SetUp() override {
    // g_mkdtemp replaces the XXXXXX in place, so the pattern must be a writable array and not a
    // string literal.
    char pattern[] = "/tmp/pelorin-dialogs-XXXXXX";
    folder_ = g_mkdtemp(pattern);
  }
  // Removes the folder together with every file the presenter or the test wrote into it.
  void TearDown() override { std::filesystem::remove_all(folder_); }

  // Replaces the whole queue at once. Each line holds one JSON answer, taken in order.
  void queue(const std::string& lines) { std::ofstream(folder_ / "answers.jsonl") << lines; }

  // Parses one JSON value per line. If the presenter has written nothing yet, the file fails to
  // open and the result is empty.
  std::vector<nlohmann::json> asked() const {
    std::vector<nlohmann::json> lines;
    std::ifstream in(folder_ / "asked.jsonl");
    for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
    return lines;
  }

  // Runs `work` on another thread while this thread runs the main loop.
  template <typename Work>
  auto on_pool_thread(Work work) {
    // This thread acquires the default main context, so it owns the loop while `work` runs
    // elsewhere, and anything the worker posts to that context is dispatched here.
    GMainContext* context = g_main_context_default();
    g_main_context_acquire(context);
    auto result = std::async(std::launch::async, work);
    // A zero-length wait only polls. Each pass runs one non-blocking loop iteration and then
    // sleeps 1 ms, so the loop keeps turning without spinning until `work` finishes.
    while (result.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready) {
      g_main_context_iteration(context, FALSE);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // The context is released before get(), so it is released even when get() rethrows an
    // exception from `work`.
    g_main_context_release(context);
    return result.get();
  }

  std::filesystem::path folder_;
};

TEST_F(ScriptedDialogs, AnswersFromTheQueueAndRecordsEveryQuestion) {
  // The three queued lines answer the first three dialogs in order. The fourth and fifth find the
  // queue empty and count as dismissed.
  queue("true\n[\"/tmp/a.png\",\"/tmp/b.pdf\"]\n[\"/tmp/out.zip\"]\n");
  ScriptedDialogPresenter presenter(folder_);
  PresentedDialogs dialogs(presenter);

  EXPECT_TRUE(on_pool_thread([&] { return dialogs.ask("Recover saved graph", "Recover?", "Recover previous version"); }));
  EXPECT_EQ(on_pool_thread([&] { return dialogs.pick_files("Attach files to this graph"); }),
            (std::vector<std::filesystem::path>{"/tmp/a.png", "/tmp/b.pdf"}));
  EXPECT_EQ(on_pool_thread([&] {
              return dialogs.save_file("Export presentation ZIP", "Case.zip", {"Presentation ZIP", "*.zip"});
            }),
            std::filesystem::path("/tmp/out.zip"));
  // Nothing queued: dismissed.
  EXPECT_FALSE(on_pool_thread([&] { return dialogs.pick_folder("Import graph"); }));
  EXPECT_FALSE(on_pool_thread([&] { return dialogs.ask("Graph already in library", "Copy?", "Import separate copy"); }));

  // Dismissed dialogs are still recorded, so five questions appear for five requests.
  const auto questions = asked();
  ASSERT_EQ(questions.size(), 5u);
  EXPECT_EQ(questions[0], (nlohmann::json{{"kind", "question"},
                                          {"title", "Recover saved graph"},
                                          {"message", "Recover?"},
                                          {"okLabel", "Recover previous version"}}));
  // Index 2 is the save_file request, recorded with its suggested name and its filter as a
  // two-element array.
  EXPECT_EQ(questions[2]["suggestedName"], "Case.zip");
  EXPECT_EQ(questions[2]["filter"], (nlohmann::json{"Presentation ZIP", "*.zip"}));
  EXPECT_EQ(questions[3]["kind"], "select-folder");
}

TEST_F(ScriptedDialogs, AHeldAnswerWaitsForItsReleaseWhileTheMainLoopRuns) {
  // A "hold" answer is given only after a file named "release" appears in the folder.
  queue("{\"hold\":[\"/tmp/out.zip\"]}\n");
  ScriptedDialogPresenter presenter(folder_);
  PresentedDialogs dialogs(presenter);
  std::atomic<int> main_loop_turns = 0;
  // A 5 ms timeout on the main loop counts its turns. Twenty or more turns while the dialog is
  // held show the loop was not blocked by the waiting worker.
  const guint counter = g_timeout_add(
      5,
      [](gpointer turns) -> gboolean {
        ++*static_cast<std::atomic<int>*>(turns);
        return G_SOURCE_CONTINUE;
      },
      &main_loop_turns);
  std::atomic<bool> answered = false;
  // The test releases the dialog once it has been asked and the loop kept turning.
  std::thread releaser([&] {
    while (asked().empty() || main_loop_turns < 20) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // The worker must still be waiting at this point, because the release file has not been
    // written yet.
    EXPECT_FALSE(answered);
    // Creating the empty file is the release signal.
    std::ofstream(folder_ / "release");
  });
  const auto chosen = on_pool_thread([&] {
    auto path = dialogs.save_file("Export presentation ZIP", "Case.zip", {"Presentation ZIP", "*.zip"});
    answered = true;
    return path;
  });
  releaser.join();
  // The timeout is removed while `main_loop_turns` is still alive. Otherwise the callback would
  // keep writing to this stack variable after the test returns.
  g_source_remove(counter);
  EXPECT_EQ(chosen, std::filesystem::path("/tmp/out.zip"));
  // The presenter deletes the release file when it answers, so one release cannot answer a later
  // held dialog.
  EXPECT_FALSE(std::filesystem::exists(folder_ / "release")) << "a release answers one dialog";
}

// Here the test thread itself holds the main context, so a dialog requested from it could only be
// shown by the loop it would block. tell() is expected to throw std::logic_error instead of
// waiting.
TEST_F(ScriptedDialogs, TheMainThreadMayNotWaitForADialog) {
  ScriptedDialogPresenter presenter(folder_);
  PresentedDialogs dialogs(presenter);
  GMainContext* context = g_main_context_default();
  g_main_context_acquire(context);
  EXPECT_THROW(dialogs.tell("Could not import graph", "text"), std::logic_error);
  g_main_context_release(context);
}

}  // namespace
}  // namespace pelorin
