// Where the media handler's work runs: at once on a thread that may wait,
// else through the spawn it was given; and how a stored file's window is
// answered to an adapter that sends it itself and to one that does not.
#include "media/graph_asset_handler.h"

#include <unistd.h>
#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <vector>

#include "demo/builtin_demo.h"
#include "media_fixture.h"

namespace pelorin {
namespace {

// Runs the media handler through run_here_when and records any work it defers as a Deferred of the
// work and its failure callback, so a test can run that work later. It checks three things: an
// answer is given at once when the thread may wait, an exception in the work becomes a bare 404,
// and an open file window is handed over only when the request says it takes one. Each case
// compares the handler's answer with serve_graph_asset's answer to the same request.
struct Deferred {
  std::function<void()> work;
  std::function<void(std::string)> on_failure;
};

class GraphAssetHandlerTest : public ::testing::Test {
 protected:
  // Every test gets a 1000-byte file under token "t".
  void SetUp() override { files_.add("t", "image/jpeg", testing::patterned_bytes(1000)); }

  // The handler with `lookup`, its work run here when `may_wait` holds and
  // kept in `deferred_` otherwise. Answers what it answered by the time the
  // call returned.
  std::optional<MediaResponse> ask(bool may_wait, AttachmentLookup lookup, std::string_view token = "t") {
    // The lookup is returned by value from the provider. The spawn only appends to deferred_ and
    // does not run anything.
    const MediaHandler handler = handle_graph_asset_request(
        [lookup] { return lookup; },
        run_here_when([may_wait] { return may_wait; },
                      [this](auto work, auto on_failure) { deferred_.push_back({work, on_failure}); }));
    // The path is "/<session>/<token>", as the session lookup expects.
    handler(MediaRequest{"GET", "/" + std::string(testing::kSession) + "/" + std::string(token), {}},
            MediaResponder([this](MediaResponse response) { answer_ = std::move(response); }, MediaResponse{}));
    // answer_ is a member, so work run later from deferred_ still lands there. It is empty when
    // the work was deferred.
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
  EXPECT_EQ(body_bytes(answer->body), testing::patterned_bytes(1000));
  // Nothing is handed to the spawn when the work can run here.
  EXPECT_TRUE(deferred_.empty());
}

TEST_F(GraphAssetHandlerTest, ElsewhereTheWorkWaitsForTheSpawn) {
  // Deferred work has not answered by the time the handler returns.
  EXPECT_FALSE(ask(false, files_.lookup()));
  ASSERT_EQ(deferred_.size(), 1u);
  // Running the stored work by hand stands in for the spawned thread.
  deferred_.front().work();
  ASSERT_TRUE(answer_);
  EXPECT_EQ(answer_->status, 200u);
  EXPECT_EQ(body_bytes(answer_->body).size(), 1000u);
}

TEST_F(GraphAssetHandlerTest, WorkThatThrowsWhereItRunsAnswersABare404) {
  const AttachmentLookup throwing = [](std::string_view, std::string_view) -> Result<ResolvedAttachment> {
    // The exception leaves the lookup, so the 404 comes from where the work runs, not from the
    // lookup's own failure path.
    throw std::runtime_error("the library is gone");
  };
  const std::optional<MediaResponse> answer = ask(true, throwing);
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->status, 404u);
  EXPECT_TRUE(answer->headers.empty());
  // The 404 has no headers and no body, not even the Allow header of a 405.
  EXPECT_EQ(body_bytes(answer->body), "");
}

// The bytes a window of an open file holds.
std::string read_window(const MediaFileWindow& window) {
  // pread reads at the window's start without moving the descriptor's offset.
  std::string bytes(window.length, '\0');
  const ssize_t count = ::pread(window.file->get(), bytes.data(), bytes.size(), static_cast<off_t>(window.start));
  // A short read turns into a marker string that cannot equal any real body, so the comparison
  // fails.
  return count == static_cast<ssize_t>(bytes.size()) ? bytes : std::string("(short read)");
}

TEST_F(GraphAssetHandlerTest, AStoredFilesWindowGoesAsTheOpenFileOnlyToAnAdapterThatTakesIt) {
  // An empty file gives a 200 with no bytes, so it has no window to hand over.
  files_.add("empty", "image/png", "");
  struct Case {
    std::string method;
    std::string path;
    std::optional<std::string> range;
    unsigned status;
    // Only a GET with a 200 or 206 answer from a non-empty stored file has a window. HEAD, 416,
    // empty files and built-in bytes do not.
    std::optional<std::pair<std::uint64_t, std::uint64_t>> window;  // start and length sent from the file
  };
  const std::string photo = "/" + std::string(testing::kSession) + "/t";
  const Case cases[] = {
      {"GET", photo, "bytes=100-199", 206, std::pair<std::uint64_t, std::uint64_t>{100, 100}},
      {"GET", photo, std::nullopt, 200, std::pair<std::uint64_t, std::uint64_t>{0, 1000}},
      {"HEAD", photo, std::nullopt, 200, std::nullopt},
      {"GET", photo, "bytes=1000-", 416, std::nullopt},
      {"GET", "/" + std::string(testing::kSession) + "/empty", std::nullopt, 200, std::nullopt},
      {"GET", "/builtin/" + std::string(builtin_media_files().front().path), "bytes=0-9", 206, std::nullopt},
  };
  const MediaHandler handler = handle_graph_asset_request(
      [this] { return files_.lookup(); }, run_here_when([] { return true; }, nullptr));
  for (const Case& c : cases) {
    for (const bool takes_window : {false, true}) {
      SCOPED_TRACE(c.method + " " + c.path + " " + c.range.value_or("(no range)") + (takes_window ? " window" : ""));
      HeaderList headers;
      if (c.range) headers.emplace_back("Range", *c.range);
      std::optional<MediaResponse> answer;
      // The fourth field says whether the adapter takes an open file window.
      handler(MediaRequest{c.method, c.path, headers, takes_window},
              MediaResponder([&answer](MediaResponse response) { answer = std::move(response); }, MediaResponse{}));
      ASSERT_TRUE(answer);
      // The reference request has no window flag, so headers must be the same whether or not the
      // window is taken.
      const AssetResponse expected = serve_graph_asset(
          {c.method, c.path, c.range ? std::optional<std::string_view>(*c.range) : std::nullopt}, files_.lookup());
      EXPECT_EQ(answer->status, c.status);
      EXPECT_EQ(answer->headers, expected.headers);
      // With a window, the body is empty and the bytes come from the file. Without one, they are
      // read into the body as serve_graph_asset reads them.
      if (takes_window && c.window) {
        ASSERT_TRUE(answer->file);
        EXPECT_EQ(std::pair(answer->file->start, answer->file->length), *c.window);
        EXPECT_EQ(body_bytes(answer->body), "");
        EXPECT_TRUE(read_window(*answer->file) == body_bytes(expected.body));
      } else {
        EXPECT_FALSE(answer->file);
        EXPECT_TRUE(body_bytes(answer->body) == body_bytes(expected.body));
      }
    }
  }
}

}  // namespace
}  // namespace pelorin
