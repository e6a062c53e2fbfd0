// The pieces the command layer builds on: one-shot answers, the blocking
// pool and the poisonable mutex.
#include <gtest/gtest.h>

#include <future>
#include <latch>
#include <stdexcept>
#include <thread>
#include <vector>

#include "common/poisonable.h"
#include "shell/blocking_pool.h"
#include "shell/command_handler.h"

namespace pelorin {
namespace {

// Collects each answer a Reply delivers as "ok <text>" or "error <text>". The mutex is needed
// because the first answer arrives from another thread.
struct Answers {
  std::mutex mutex;
  std::vector<std::string> seen;
  void add(Result<std::string> answer) {
    std::lock_guard lock(mutex);
    seen.push_back(answer ? "ok " + *answer : "error " + answer.error());
  }
};

TEST(Reply, AnswersOnceAndADroppedReplyStillAnswers) {
  Answers answers;
  {
    Reply reply([&](Result<std::string> answer) { answers.add(std::move(answer)); }, failure(kUnansweredCommandText));
    // A copy shares one answer with the reply it came from. Once the copy answers from its thread,
    // the later call with "late" adds nothing, as the expected list shows.
    Reply copy = reply;
    std::thread([copy] { copy(std::string("[1]")); }).join();
    reply(failure("late"));
  }
  { Reply dropped([&](Result<std::string> answer) { answers.add(std::move(answer)); }, failure(kUnansweredCommandText)); }
  // The second entry is the fallback failure of the reply that was dropped unanswered at the end
  // of its block.
  EXPECT_EQ(answers.seen, (std::vector<std::string>{"ok [1]", "error The command ended without an answer."}));
}

TEST(BlockingPool, ReportsATaskThatThrewWithItsNumberAndMessage) {
  BlockingPool pool(4);
  std::promise<std::string> failure_text;
  pool.spawn_blocking([] { throw std::runtime_error("disk said \"no\""); },
                      [&](std::string text) { failure_text.set_value(std::move(text)); });
  const std::string text = failure_text.get_future().get();
  // The first task spawned on a pool is number 1, and quotes inside the message are escaped with a
  // backslash.
  EXPECT_EQ(text, "task 1 panicked with message \"disk said \\\"no\\\"\"");
  EXPECT_EQ(panic_text(7, "x"), "task 7 panicked with message \"x\"");
}

TEST(BlockingPool, SixtyFourTasksCanWaitAtOnce) {
  BlockingPool pool;
  std::latch all_started(64);
  std::latch release(1);
  std::latch all_done(64);
  // Each task holds its thread until release opens, so all_started reaches zero only if the
  // default pool runs all 64 at the same time.
  for (int i = 0; i < 64; ++i) {
    pool.spawn_blocking(
        [&] {
          all_started.count_down();
          release.wait();
          all_done.count_down();
        },
        [](std::string) {});
  }
  all_started.wait();  // would hang if fewer threads served the waiting tasks
  release.count_down();
  all_done.wait();
}

TEST(Poisonable, AFailureInsideTheLockPoisonsItForEveryLaterCaller) {
  Poisonable<int> value(1);
  {
    auto guard = value.lock();
    ASSERT_TRUE(guard);
    **guard = 2;
  }
  EXPECT_EQ(**value.lock(), 2);
  try {
    auto guard = value.lock();
    // The guard is destroyed while this exception unwinds out of its scope, which poisons the
    // value; the loop below shows the poison stays for every later lock.
    throw std::runtime_error("failed inside");
  } catch (const std::runtime_error&) {
  }
  for (int attempt = 0; attempt < 2; ++attempt) {
    const auto poisoned = value.lock();
    ASSERT_FALSE(poisoned);
    EXPECT_EQ(poisoned.error(), "poisoned lock: another task failed inside");
  }
}

TEST(Poisonable, ALockTakenWhileAnotherExceptionUnwindsIsNotPoisonedByIt) {
  Poisonable<int> value(1);
  struct LocksWhileUnwinding {
    Poisonable<int>& value;
    // This guard is taken and released while an unrelated exception unwinds, which must not count
    // as a failure inside the lock.
    ~LocksWhileUnwinding() { auto guard = value.lock(); }
  };
  try {
    LocksWhileUnwinding locker{value};
    throw std::runtime_error("elsewhere");
  } catch (const std::runtime_error&) {
  }
  EXPECT_TRUE(value.lock());
}

}  // namespace
}  // namespace pelorin
