// The media handler's paths, methods, kinds of file and refusals, on real
// files with an injected session lookup.
#include "media/graph_asset.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "media_fixture.h"

namespace pelorin {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;
using testing::bytes_headers;
using testing::kSession;

// Checks serve_graph_asset on real files through MediaFiles' session lookup. It covers path
// splitting, the order of lookup, method check and file open, the window for audio and video, the
// 16 MiB bound on bodies read into memory, whole-file answers for downloads and open-file windows,
// the PDF sandbox flag, and how Content-Type is cleaned. kWindow is one ranged answer, 1,048,576
// bytes.
constexpr std::uint64_t kWindow = 1'048'576;
// Bare refusals carry no headers.
const AssetHeaders kNoHeaders;

// Builds "<session>/<token>" without the leading slash, so cases can add any number of slashes.
std::string session_path(std::string_view token) { return std::string(kSession) + "/" + std::string(token); }

// A bare answer has only a status and the given headers, with an empty body.
void expect_bare(const AssetResponse& response, unsigned status, const AssetHeaders& headers = kNoHeaders) {
  EXPECT_EQ(response.status, status);
  EXPECT_EQ(response.headers, headers);
  EXPECT_EQ(body_bytes(response.body), "");
}

class GraphAssetTest : public ::testing::Test {
 protected:
  void SetUp() override { files_.add("t", "image/jpeg", content_); }

  testing::MediaFiles files_;
  // patterned_bytes gives a 1000-byte body whose content can be compared byte for byte.
  std::string content_ = testing::patterned_bytes(1000);
};

TEST_F(GraphAssetTest, PathsSplitIntoSessionAndTokenOnly) {
  struct Case {
    std::string path;
    unsigned status;
  };
  // Leading slashes may repeat and a query is dropped. But a trailing slash, extra segments, an
  // empty token, a doubled inner slash, an unknown session, a different letter case and a
  // percent-encoded token all answer 404.
  const Case cases[] = {
      {session_path("t"), 200},
      {"/" + session_path("t"), 200},
      {"///" + session_path("t"), 200},
      {"/" + session_path("t") + "?download=1", 200},
      {"", 404},
      {"/", 404},
      {std::string(kSession), 404},
      {"/" + session_path("t") + "/", 404},
      {"/" + session_path("t") + "/more", 404},
      {"/" + session_path(""), 404},
      {"/" + std::string(kSession) + "//t", 404},
      {"/other-session/t", 404},
      {"/" + session_path("T"), 404},
      {"/" + session_path("%74"), 404},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(files_.request("GET", c.path).status, c.status);
  }
}

TEST_F(GraphAssetTest, LookupSeesThePartsAsTheyStand) {
  std::vector<std::pair<std::string, std::string>> seen;
  // The lookup records what it was asked and then refuses, so the test sees the raw parts and the
  // 404.
  const AttachmentLookup recording = [&](std::string_view session, std::string_view token) -> Result<ResolvedAttachment> {
    seen.emplace_back(session, token);
    return failure("Unknown attachment.");
  };
  expect_bare(serve_graph_asset({"GET", "//a%2Db/c%20d?x=y", std::nullopt}, recording), 404);
  // Percent escapes reach the lookup undecoded, and the query "?x=y" is cut off before it.
  EXPECT_EQ(seen, (std::vector<std::pair<std::string, std::string>>{{"a%2Db", "c%20d"}}));
}

TEST_F(GraphAssetTest, MethodIsCheckedOnlyAfterASuccessfulLookup) {
  // The method check is case-sensitive, so "get" is refused like POST. A Range header does not
  // change a 405.
  expect_bare(files_.fetch("t", std::nullopt, "POST"), 405, {{"Allow", "GET, HEAD"}});
  expect_bare(files_.fetch("t", std::nullopt, "get"), 405, {{"Allow", "GET, HEAD"}});
  expect_bare(files_.fetch("t", "bytes=0-1", "OPTIONS"), 405, {{"Allow", "GET, HEAD"}});
  // An unknown token, session or path answers 404 before the method is looked at.
  expect_bare(files_.fetch("unknown", std::nullopt, "POST"), 404);
  expect_bare(files_.request("POST", "/closed-session/t"), 404);
  expect_bare(files_.request("DELETE", "/"), 404);
}

TEST_F(GraphAssetTest, MethodComesBeforeTheFileIsOpened) {
  // The token resolves, but its file does not exist.
  files_.add_path("gone", "image/jpeg", files_.folder() / "nothing-here");
  // PUT answers 405 without opening the file, so a missing file does not turn it into 404.
  expect_bare(files_.fetch("gone", std::nullopt, "PUT"), 405, {{"Allow", "GET, HEAD"}});
  expect_bare(files_.fetch("gone"), 404);
}

TEST_F(GraphAssetTest, WholeFileAnswerCarriesTheHeadersInOrder) {
  const AssetResponse get = files_.fetch("t");
  EXPECT_EQ(get.status, 200u);
  // bytes_headers gives an ordered list, and comparing lists makes the header order part of the
  // check.
  EXPECT_EQ(get.headers, bytes_headers("image/jpeg", 1000, false));
  EXPECT_EQ(body_bytes(get.body), content_);

  const AssetResponse head = files_.fetch("t", std::nullopt, "HEAD");
  EXPECT_EQ(head.status, 200u);
  EXPECT_EQ(head.headers, bytes_headers("image/jpeg", 1000, false));
  // HEAD has the same headers as GET, including Content-Length, but no body.
  EXPECT_EQ(body_bytes(head.body), "");
}

TEST_F(GraphAssetTest, UnreadableFilesAnswer404WithoutBlocking) {
  const fs::path folder = files_.folder() / "odd";
  fs::create_directory(folder);
  fs::create_directory(folder / "dir");
  // Opening a FIFO for reading blocks until a writer appears, so the fetch runs inside
  // returns_without_blocking with the FIFO's path.
  ASSERT_EQ(::mkfifo((folder / "fifo").c_str(), 0600), 0);
  // The symlink points at the real file "t", yet it still has to be refused.
  fs::create_symlink(files_.folder() / "t", folder / "link");
  // A missing file, a directory, a FIFO and a symlink all answer a bare 404.
  for (const char* name : {"missing", "dir", "fifo", "link"}) {
    SCOPED_TRACE(name);
    files_.add_path(name, "image/jpeg", folder / name);
    bool answered = testing::returns_without_blocking(folder / "fifo", [&] { expect_bare(files_.fetch(name), 404); });
    EXPECT_TRUE(answered);
  }
}

TEST_F(GraphAssetTest, AudioAndVideoWithoutRangeGetTheFirstWindow) {
  const std::string video = testing::patterned_bytes(3'000'000);
  const std::string audio = testing::patterned_bytes(900'000);
  files_.add("video", "video/mp4", video);
  files_.add("audio", "audio/mpeg", audio);
  files_.add("silent", "audio/mpeg", "");

  const AssetResponse first = files_.fetch("video");
  EXPECT_EQ(first.status, 206u);
  // 3,000,000 bytes is over one window, so the answer is 206 for bytes 0-1048575 out of 3,000,000.
  EXPECT_EQ(first.headers, bytes_headers("video/mp4", kWindow, false, "bytes 0-1048575/3000000"));
  EXPECT_TRUE(body_bytes(first.body) == std::string_view(video).substr(0, kWindow));

  const AssetResponse whole = files_.fetch("audio");
  // 900,000 bytes fits in one window, so the audio is answered whole with 200 and no
  // Content-Range.
  EXPECT_EQ(whole.status, 200u);
  EXPECT_EQ(whole.headers, bytes_headers("audio/mpeg", 900'000, false));
  EXPECT_TRUE(body_bytes(whole.body) == audio);

  const AssetResponse empty = files_.fetch("silent");
  EXPECT_EQ(empty.status, 200u);
  // An empty recording is a 200 with length 0, not a range of nothing.
  EXPECT_EQ(empty.headers, bytes_headers("audio/mpeg", 0, false));

  const AssetResponse head = files_.fetch("video", std::nullopt, "HEAD");
  EXPECT_EQ(head.status, 200u);
  // HEAD on video gives the full length with 200 and no window.
  EXPECT_EQ(head.headers, bytes_headers("video/mp4", 3'000'000, false));
  EXPECT_EQ(body_bytes(head.body), "");
}

TEST_F(GraphAssetTest, LargeFilesAreSentWholeOnlyUpTo16MiB) {
  // 16 MiB is 16,777,216 bytes. The at-limit file is sent whole and one byte more is refused.
  constexpr std::uint64_t kLimit = 16'777'216;
  // add_sparse writes the given head and extends the file sparsely to the size, so the test needs
  // little disk.
  files_.add_sparse("at-limit", "image/png", "x", kLimit);
  files_.add_sparse("over-limit", "image/png", "x", kLimit + 1);
  files_.add_sparse("long-video", "video/mp4", "x", 20'000'000);

  const AssetResponse at_limit = files_.fetch("at-limit");
  EXPECT_EQ(at_limit.status, 200u);
  EXPECT_EQ(body_bytes(at_limit.body).size(), kLimit);
  // Too large to read whole gives a bare 413.
  expect_bare(files_.fetch("over-limit"), 413);
  // HEAD and a ranged GET are not bound by the limit, since neither reads the whole file.
  EXPECT_EQ(files_.fetch("over-limit", std::nullopt, "HEAD").status, 200u);
  EXPECT_EQ(files_.fetch("over-limit", "bytes=0-").status, 206u);
  // Video without a range is windowed, so its size never reaches the limit.
  EXPECT_EQ(files_.fetch("long-video").status, 206u);
}

TEST_F(GraphAssetTest, A20MBPdfIsServedInWindowsOnly) {
  constexpr std::uint64_t kSize = 20'000'000;
  // The content starts with "%PDF-", so the file counts as a verified PDF and the third argument
  // of bytes_headers is true.
  files_.add_sparse("pdf", "application/pdf", "%PDF-1.7\n", kSize);

  // A PDF without a range is not windowed like media, so at 20 MB it hits the 413.
  expect_bare(files_.fetch("pdf"), 413);

  const AssetResponse first = files_.fetch("pdf", "bytes=0-");
  EXPECT_EQ(first.status, 206u);
  // An open-ended range is cut to one window: bytes 0-1048575 out of 20,000,000.
  EXPECT_EQ(first.headers, bytes_headers("application/pdf", kWindow, true, "bytes 0-1048575/20000000"));
  ASSERT_EQ(body_bytes(first.body).size(), kWindow);
  EXPECT_EQ(body_bytes(first.body).substr(0, 9), "%PDF-1.7\n");

  const AssetResponse head = files_.fetch("pdf", std::nullopt, "HEAD");
  EXPECT_EQ(head.status, 200u);
  EXPECT_EQ(head.headers, bytes_headers("application/pdf", kSize, true));
  EXPECT_EQ(body_bytes(head.body), "");
}

TEST_F(GraphAssetTest, AGetWithoutARangeIsAnsweredWholeAtAnySizeWhenSentFromTheFile) {
  // The loopback origin sends from the open file, so nothing bounds it; a
  // range and media without one keep their window.
  constexpr std::uint64_t kSize = 20'000'000;
  files_.add_sparse("pdf", "application/pdf", "%PDF-1.7\n", kSize);
  files_.add_sparse("long-video", "video/mp4", "x", kSize);
  const auto window_of = [&](std::string_view token, std::optional<std::string_view> range) {
    // FileBody::kWindow asks for the open file and a window, not bytes read into memory.
    return serve_graph_asset({"GET", "/" + session_path(token), range, FileBody::kWindow}, files_.lookup());
  };

  const AssetResponse whole = window_of("pdf", std::nullopt);
  EXPECT_EQ(whole.status, 200u);
  // At 20 MB, well over the 16 MiB bound for bodies read into memory, the PDF is still 200 with
  // its full length.
  EXPECT_EQ(whole.headers, bytes_headers("application/pdf", kSize, true));
  ASSERT_TRUE(whole.file);
  EXPECT_EQ(whole.file->window.start, 0u);
  EXPECT_EQ(whole.file->window.length, kSize);

  const AssetResponse ranged = window_of("pdf", "bytes=0-");
  EXPECT_EQ(ranged.status, 206u);
  ASSERT_TRUE(ranged.file);
  // An explicit range is still cut to one window.
  EXPECT_EQ(ranged.file->window.length, kWindow);

  // Video without a range still gets a window even when sent from the file.
  const AssetResponse video = window_of("long-video", std::nullopt);
  EXPECT_EQ(video.status, 206u);
  ASSERT_TRUE(video.file);
  EXPECT_EQ(video.file->window.length, kWindow);
}

TEST_F(GraphAssetTest, ADownloadGetsTheWholeFileWhileAPlayerKeepsItsWindows) {
  // A copy must hold every byte of the file, whatever its type; a player
  // without a range still gets audio and video one window at a time, and a
  // body read into memory keeps its bound.
  constexpr std::uint64_t kLong = 20'000'000;
  const std::string clip = testing::patterned_bytes(3'000'000);
  files_.add("clip", "video/mp4", clip);
  files_.add_sparse("long-video", "video/mp4", "x", kLong);
  files_.add_sparse("pdf", "application/pdf", "%PDF-1.7\n", kLong);
  struct Case {
    std::string name;
    std::string token;
    std::string method;
    std::optional<std::string> range;
    bool download;
    FileBody file_body;
    unsigned status;
    std::uint64_t body_length;  // read, or as a window of the open file
  };
  // The download flag only changes answers without a range. A ranged download stays a 206 window,
  // and HEAD still has no body. A body read into memory still returns 413 over 16 MiB, while a
  // window of the open file gets the whole 20,000,000 bytes.
  const Case cases[] = {
      {"played", "clip", "GET", std::nullopt, false, FileBody::kRead, 206, kWindow},
      {"saved", "clip", "GET", std::nullopt, true, FileBody::kRead, 200, 3'000'000},
      {"saved as a window", "clip", "GET", std::nullopt, true, FileBody::kWindow, 200, 3'000'000},
      {"saved, ranged", "clip", "GET", "bytes=0-", true, FileBody::kRead, 206, kWindow},
      {"saved, head", "clip", "HEAD", std::nullopt, true, FileBody::kRead, 200, 0},
      {"long, saved from memory", "long-video", "GET", std::nullopt, true, FileBody::kRead, 413, 0},
      {"long, saved as a window", "long-video", "GET", std::nullopt, true, FileBody::kWindow, 200, kLong},
      {"long, played as a window", "long-video", "GET", std::nullopt, false, FileBody::kWindow, 206, kWindow},
      {"pdf, saved from memory", "pdf", "GET", std::nullopt, true, FileBody::kRead, 413, 0},
      {"pdf, saved as a window", "pdf", "GET", std::nullopt, true, FileBody::kWindow, 200, kLong},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const AssetResponse answer = serve_graph_asset(
        {c.method, "/" + session_path(c.token), c.range, c.file_body, c.download}, files_.lookup());
    EXPECT_EQ(answer.status, c.status);
    // The length comes from the window when the answer carries an open file, and from the body
    // otherwise.
    const std::uint64_t length = answer.file ? answer.file->window.length : body_bytes(answer.body).size();
    EXPECT_EQ(length, c.body_length);
    if (answer.file) {
      // Every window handed out here starts at byte 0.
      EXPECT_EQ(answer.file->window.start, 0u);
    }
  }
  // Besides the lengths, the saved clip must have plain whole-file headers and every byte.
  const AssetResponse saved =
      serve_graph_asset({"GET", "/" + session_path("clip"), std::nullopt, FileBody::kRead, true}, files_.lookup());
  EXPECT_EQ(saved.headers, bytes_headers("video/mp4", clip.size(), false));
  EXPECT_TRUE(body_bytes(saved.body) == clip);
}

TEST_F(GraphAssetTest, OnlyAVerifiedPdfEscapesTheSandbox) {
  struct Case {
    const char* token;
    std::string mime;
    std::string content;
    bool verified;
  };
  // Verification needs the type to be exactly "application/pdf", matched with case, and the
  // content to start with "%PDF-". "%PD" is too short, and an empty file has no signature.
  const Case cases[] = {
      {"real", "application/pdf", "%PDF-1.4 body", true},
      {"exact", "application/pdf", "%PDF-", true},
      {"fake", "application/pdf", "<html><script>", false},
      {"short", "application/pdf", "%PD", false},
      {"empty", "application/pdf", "", false},
      {"upper-type", "Application/PDF", "%PDF-1.4", false},
      {"other-type", "text/html", "%PDF-1.4", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.token);
    files_.add(c.token, c.mime, c.content);
    const AssetResponse response = files_.fetch(c.token);
    EXPECT_EQ(response.status, 200u);
    // The third argument of bytes_headers is the verified flag. Every case here is still a 200
    // with its bytes, and only this header flag differs.
    EXPECT_EQ(response.headers, bytes_headers(c.mime, c.content.size(), c.verified));
    EXPECT_EQ(body_bytes(response.body), c.content);
  }
}

TEST_F(GraphAssetTest, ContentTypeWithAControlCharacterBecomesOctetStream) {
  // A line feed, a carriage return, DEL or NUL replaces the whole type with
  // application/octet-stream. A tab inside a parameter is kept, and an empty type stays empty.
  const std::pair<std::string, std::string> cases[] = {
      {"text/plain\nX-Injected: 1", "application/octet-stream"},
      {"text/plain\r", "application/octet-stream"},
      {"text/plain\x7f", "application/octet-stream"},
      {"text/plain\0"s, "application/octet-stream"},
      {"text/plain;\tcharset=utf-8", "text/plain;\tcharset=utf-8"},
      {"", ""},
  };
  for (const auto& [mime, sent] : cases) {
    SCOPED_TRACE(mime);
    files_.add("typed", mime, "abc");
    const AssetResponse response = files_.fetch("typed");
    EXPECT_EQ(response.status, 200u);
    EXPECT_EQ(response.headers, bytes_headers(sent, 3, false));
  }
}

TEST(FirstHeaderValueTest, MatchesTheNameIgnoringCaseAndTakesTheFirst) {
  // The headers hold a mixed-case duplicate ahead of the exact-case one.
  const AssetHeaders headers = {{"Host", "h"}, {"rAnGe", "bytes=1-2"}, {"Range", "bytes=3-4"}};
  // Names match whatever their case, and the first match in list order wins.
  EXPECT_EQ(first_header_value(headers, "Range"), "bytes=1-2");
  EXPECT_EQ(first_header_value(headers, "range"), "bytes=1-2");
  EXPECT_EQ(first_header_value(headers, "If-Range"), std::nullopt);
  // Names must match in full, so a prefix such as "Rang" finds nothing.
  EXPECT_EQ(first_header_value(headers, "Rang"), std::nullopt);
}

}  // namespace
}  // namespace pelorin
