// Where the media handler's work runs: at once on a thread that may wait,
// else through the spawn it was given.
#include "media/graph_asset_handler.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <vector>

#include "media_fixture.h"

namespace pelorin {
namespace {

struct Deferred {
  std::function<void()> work;
  std::function<void(std::string)> on_failure;
};

class GraphAssetHandlerTest : public ::testing::Test {
 protected:
  void SetUp() override { files_.add("t", "image/jpeg", testing::patterned_bytes(1000)); }

  // The handler with `lookup`, its work run here when `may_wait` holds and
  // kept in `deferred_` otherwise. Answers what it answered by the time the
  // call returned.
  std::optional<MediaResponse> ask(bool may_wait, AttachmentLookup lookup, std::string_view token = "t") {
    const MediaHandler handler = handle_graph_asset_request(
        [lookup] { return lookup; },
        run_here_when([may_wait] { return may_wait; },
                      [this](auto work, auto on_failure) { deferred_.push_back({work, on_failure}); }));
    handler(MediaRequest{"GET", "/" + std::string(testing::kSession) + "/" + std::string(token), {}},
            MediaResponder([this](MediaResponse response) { answer_ = std::move(response); }, MediaResponse{}));
    return answer_;
  }

  testing::MediaFiles files_;
  std::vector<Deferred> deferred_;
  std::optional<MediaResponse> answer_;
};

TEST_F(GraphAssetHandlerTest, OnAThreadThatMayWaitTheAnswerIsGivenAtOnce) {
  const std::optional<MediaResponse> answer = ask(true, files_.lookup());
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->status, 200u);
  EXPECT_EQ(answer->body, testing::patterned_bytes(1000));
  EXPECT_TRUE(deferred_.empty());
}

TEST_F(GraphAssetHandlerTest, ElsewhereTheWorkWaitsForTheSpawn) {
  EXPECT_FALSE(ask(false, files_.lookup()));
  ASSERT_EQ(deferred_.size(), 1u);
  deferred_.front().work();
  ASSERT_TRUE(answer_);
  EXPECT_EQ(answer_->status, 200u);
  EXPECT_EQ(answer_->body.size(), 1000u);
}

TEST_F(GraphAssetHandlerTest, WorkThatThrowsWhereItRunsAnswersABare404) {
  const AttachmentLookup throwing = [](std::string_view, std::string_view) -> Result<ResolvedAttachment> {
    throw std::runtime_error("the library is gone");
  };
  const std::optional<MediaResponse> answer = ask(true, throwing);
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->status, 404u);
  EXPECT_TRUE(answer->headers.empty());
  EXPECT_EQ(answer->body, "");
}

}  // namespace
}  // namespace pelorin
