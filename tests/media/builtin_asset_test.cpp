// The built-in demonstration media under builtin/<attachment path>, served
// from the linked bytes by the same rules as a project's files.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "demo/builtin_demo.h"
#include "media/graph_asset.h"
#include "media_fixture.h"

namespace pelorin {
namespace {

using testing::bytes_headers;

// Checks that each built-in demo file, requested under builtin/, answers the bytes demo_asset
// holds, with the same windows, statuses, headers and refusals as a project's stored files. The
// session lookup is wired to fail the test, so any built-in path that reaches it is caught.
// fetch_in_windows rebuilds a whole file from successive open-ended ranges and checks each
// window's Content-Range as it goes. kWindow is the size of one ranged answer.
constexpr std::uint64_t kWindow = 1'048'576;

// Built-in paths never reach the session lookup.
const AttachmentLookup kNoLookup = [](std::string_view, std::string_view) -> Result<ResolvedAttachment> {
  // The test still answers a failure, so the request ends as an unknown attachment.
  ADD_FAILURE() << "the session lookup was asked";
  return failure("Unknown attachment.");
};

// Relative and absolute paths both go straight to serve_graph_asset, with this failing lookup.
AssetResponse request(std::string_view method, std::string_view path,
                      std::optional<std::string_view> range = std::nullopt) {
  return serve_graph_asset({method, path, range}, kNoLookup);
}

// Views the bytes as text so they compare with a body without a copy.
std::string_view text_of(std::span<const unsigned char> bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// The whole file, fetched one range window after another.
std::string fetch_in_windows(const std::string& path, std::string_view mime, std::uint64_t length) {
  std::string served;
  while (served.size() < length) {
    const std::uint64_t start = served.size();
    const AssetResponse part = request("GET", path, "bytes=" + std::to_string(start) + "-");
    // The last window is shorter. For a 2,500,000-byte file the windows are 0-1048575,
    // 1048576-2097151 and 2097152-2499999, the last one 402,848 bytes long.
    const std::uint64_t size = std::min(kWindow, length - start);
    const std::string content_range = "bytes " + std::to_string(start) + "-" + std::to_string(start + size - 1) +
                                      "/" + std::to_string(length);
    EXPECT_EQ(part.status, 206u);
    // Only PDFs expect the verified-PDF flag in the headers.
    EXPECT_EQ(part.headers, bytes_headers(mime, size, mime == "application/pdf", content_range));
    // An empty body would leave served unchanged and loop forever. Breaking out instead leaves the
    // comparison in the caller to fail.
    if (body_bytes(part.body).empty()) break;
    served += body_bytes(part.body);
  }
  return served;
}

TEST(BuiltinAssetTest, EveryBuiltinFileAnswersTheBytesOfDemoAsset) {
  const nlohmann::json attachments = nlohmann::json::parse(builtin_example_json()).at("attachments");
  // The count pins the demo to 12 attachments, so an added or dropped file fails here first.
  ASSERT_EQ(attachments.size(), 12u);
  for (const nlohmann::json& attachment : attachments) {
    const std::string path = attachment.at("path");
    const std::string mime = attachment.at("mime");
    SCOPED_TRACE(path);
    const std::optional<std::span<const unsigned char>> bytes = demo_asset(path);
    ASSERT_TRUE(bytes);
    EXPECT_TRUE(fetch_in_windows("/builtin/" + path, mime, bytes->size()) == text_of(*bytes));
  }
}

TEST(BuiltinAssetTest, WithoutRangeEachKindGetsItsUsualAnswer) {
  struct Case {
    std::string path;
    std::string mime;
    unsigned status;
  };
  const Case cases[] = {
      {"assets/images/fire-spread-reconstruction.gif", "image/gif", 200},
      {"assets/documents/quillhaven-gazette-october-1958.pdf", "application/pdf", 200},
      {"assets/audio/ottilie-brisk-witness-statement.mp3", "audio/mpeg", 206},
      {"assets/video/shoreline-survey-film-1958.mp4", "video/mp4", 206},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const std::span<const unsigned char> bytes = *demo_asset(c.path);
    const AssetResponse get = request("GET", "builtin/" + c.path);
    // Audio and video without a range get only the first window. These recordings are over one
    // window, while a shorter recording would be answered whole with 200.
    const std::uint64_t size = c.status == 206 ? kWindow : bytes.size();
    const std::optional<std::string> content_range =
        c.status == 206 ? std::optional<std::string>("bytes 0-1048575/" + std::to_string(bytes.size())) : std::nullopt;
    EXPECT_EQ(get.status, c.status);
    EXPECT_EQ(get.headers, bytes_headers(c.mime, size, c.mime == "application/pdf", content_range));
    EXPECT_TRUE(body_bytes(get.body) == text_of(bytes).substr(0, size));
  }
}

TEST(BuiltinAssetTest, ADownloadOfTheRecordingsGetsEveryByte) {
  for (const char* path :
       {"assets/audio/ottilie-brisk-witness-statement.mp3", "assets/video/shoreline-survey-film-1958.mp4"}) {
    SCOPED_TRACE(path);
    const std::span<const unsigned char> bytes = *demo_asset(path);
    // Without this, a file answered whole anyway would not show that a download lifts the window.
    ASSERT_GT(bytes.size(), kWindow);
    // The fifth field marks a download, which gets the whole file in one 200 even for audio and
    // video.
    const AssetResponse saved =
        serve_graph_asset({"GET", "builtin/" + std::string(path), std::nullopt, FileBody::kRead, true}, kNoLookup);
    EXPECT_EQ(saved.status, 200u);
    EXPECT_EQ(first_header_value(saved.headers, "Content-Length"), std::to_string(bytes.size()));
    EXPECT_TRUE(body_bytes(saved.body) == text_of(bytes));
  }
}

TEST(BuiltinAssetTest, HeadOfTheFilmAnswersItsTypeAndLength) {
  const std::string path = "assets/video/shoreline-survey-film-1958.mp4";
  const AssetResponse head = request("HEAD", "/builtin/" + path);
  EXPECT_EQ(head.status, 200u);
  // A HEAD carries the full length and no Content-Range, even for video.
  EXPECT_EQ(head.headers, bytes_headers("video/mp4", demo_asset(path)->size(), false));
  EXPECT_EQ(body_bytes(head.body), "");
}

TEST(BuiltinAssetTest, UnknownPathsAnswer404AndOtherMethods405) {
  // Each path is wrong only in its shape: an empty name, a changed letter case, a doubled slash, a
  // name that is not a media file, percent-encoded slashes, or no trailing slash. All of them
  // answer 404 even to POST.
  for (const char* path : {"/builtin/", "/builtin/assets/video/Shoreline-survey-film-1958.mp4",
                           "/builtin//assets/video/shoreline-survey-film-1958.mp4", "/builtin/graph.json",
                           "/builtin/assets%2Fvideo%2Fshoreline-survey-film-1958.mp4", "/builtin"}) {
    SCOPED_TRACE(path);
    const AssetResponse response = request("POST", path);
    EXPECT_EQ(response.status, 404u);
    EXPECT_TRUE(response.headers.empty());
  }
  // A known path is needed before the method is judged, so only here does POST get 405.
  const AssetResponse post = request("POST", "/builtin/assets/video/shoreline-survey-film-1958.mp4");
  EXPECT_EQ(post.status, 405u);
  EXPECT_EQ(post.headers, (AssetHeaders{{"Allow", "GET, HEAD"}}));
}

}  // namespace
}  // namespace pelorin
