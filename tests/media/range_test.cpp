// Every Range form the server accepts or refuses, served from real files.
#include <gtest/gtest.h>

#include "media_fixture.h"

namespace pelorin {
namespace {

using namespace std::string_literals;
using testing::bytes_headers;

// 1'048'576 bytes, which is 2^20 or one MiB. The large-file test expects no 200 or 206 answer to
// carry more than this many bytes. For example, "bytes=0-" on a 3,000,000-byte file serves bytes 0
// to 1,048,575.
constexpr std::uint64_t kWindow = 1'048'576;

// One request together with the answer it should get. A `range` of nullopt means the request
// carries no Range header. For 416 cases, `start` and `length` stay zero and are not read.
struct RangeCase {
  std::optional<std::string> range;
  unsigned status;
  std::uint64_t start = 0;  // of the window served, for 200 and 206
  // The number of bytes served. For a 206 answer the last byte is start + length - 1.
  std::uint64_t length = 0;
};

// Checks status, the exact headers and the body against `content`.
void expect_answer(const AssetResponse& response, const RangeCase& c, const std::string& content,
                   std::string_view mime) {
  // ASSERT rather than EXPECT, because the header and body checks below depend on which status
  // came back.
  ASSERT_EQ(response.status, c.status);
  if (c.status == 416) {
    EXPECT_EQ(response.headers, (AssetHeaders{{"Content-Range", "bytes */" + std::to_string(content.size())}}));
    EXPECT_EQ(body_bytes(response.body), "");
    return;
  }
  std::optional<std::string> content_range;
  if (c.status == 206) {
    // Worked example: "bytes=10-20" on 300 bytes gives start 10 and length 11, so this builds
    // "bytes 10-20/300". A 200 answer leaves content_range empty.
    content_range = "bytes " + std::to_string(c.start) + "-" + std::to_string(c.start + c.length - 1) + "/" +
                    std::to_string(content.size());
  }
  EXPECT_EQ(response.headers, bytes_headers(mime, c.length, false, content_range));
  // The comparison sits inside EXPECT_TRUE rather than EXPECT_EQ, so a failure reports no body
  // bytes. Some bodies here are a MiB long.
  EXPECT_TRUE(body_bytes(response.body) == std::string_view(content).substr(c.start, c.length));
}

// Fetches every case from `files` under the same token and checks each answer against the same
// content.
void expect_cases(const testing::MediaFiles& files, std::string_view token, std::string_view mime,
                  const std::string& content, const std::vector<RangeCase>& cases) {
  for (const RangeCase& c : cases) {
    // Failures are tagged with the Range text, or "(no range)" when no header was sent.
    SCOPED_TRACE(c.range.value_or("(no range)"));
    expect_answer(files.fetch(token, c.range), c, content, mime);
  }
}

TEST(RangeTest, FormsOnA300ByteFile) {
  testing::MediaFiles files;
  const std::string content = testing::patterned_bytes(300);
  files.add("small", "image/png", content);
  // Traced cases: "250-1000" clamps its end to byte 299, giving 50 bytes. "-50" is a suffix, so it
  // starts at 300 - 50 = 250. "-500" is longer than the file and yields the whole file as 206. The
  // end 18446744073709551615 (2^64 - 1) is clamped, but 18446744073709551616 does not fit in 64
  // bits and is refused. Plus signs before the numbers are accepted. Spaces, tabs, multiple
  // ranges, hex and a unit other than lowercase "bytes" are all refused with 416.
  expect_cases(files, "small", "image/png", content,
               {
                   {std::nullopt, 200, 0, 300},
                   {"bytes=0-", 206, 0, 300},
                   {"bytes=0-0", 206, 0, 1},
                   {"bytes=10-20", 206, 10, 11},
                   {"bytes=250-1000", 206, 250, 50},
                   {"bytes=299-", 206, 299, 1},
                   {"bytes=-50", 206, 250, 50},
                   {"bytes=-500", 206, 0, 300},
                   {"bytes=+5-+9", 206, 5, 5},
                   {"bytes=0-18446744073709551615", 206, 0, 300},
                   {"bytes=100-50", 416},
                   {"bytes=300-", 416},
                   {"bytes=18446744073709551615-", 416},
                   {"bytes=-0", 416},
                   {"bytes=-", 416},
                   {"bytes=5", 416},
                   {"bytes=", 416},
                   {"Bytes=0-9", 416},
                   {"bytes=0-1,5-6", 416},
                   {"bytes= 0-9", 416},
                   {"bytes=0-9\t", 416},
                   {"bytes=+-9", 416},
                   {"bytes=0-+", 416},
                   {"bytes=--5", 416},
                   {"bytes=0x1-2", 416},
                   {"bytes=0-18446744073709551616", 416},
                   {"items=0-9", 416},
                   // A value with a byte outside printable ASCII counts as no Range.
                   {"bytes=0-9\x80"s, 200, 0, 300},
                   {"bytes=0-9\n"s, 200, 0, 300},
                   {"bytes=0\0-9"s, 200, 0, 300},
               });
}

// The 3,000,000-byte file is larger than kWindow, so answers that ask for more are capped to one
// window.
TEST(RangeTest, EveryRangeAnswerHoldsAtMostOneWindow) {
  testing::MediaFiles files;
  const std::string content = testing::patterned_bytes(3'000'000);
  files.add("large", "image/png", content);
  // Traces: "2000000-" leaves 1,000,000 bytes, which is under the window. "-2500000" starts at
  // 3,000,000 - 2,500,000 = 500,000 and is then capped to kWindow. "-1048576" starts at 1,951,424
  // and runs to the end.
  expect_cases(files, "large", "image/png", content,
               {
                   {"bytes=0-", 206, 0, kWindow},
                   {"bytes=0-2999999", 206, 0, kWindow},
                   {"bytes=2000000-", 206, 2'000'000, 1'000'000},
                   {"bytes=-2500000", 206, 500'000, kWindow},
                   {"bytes=-1048576", 206, 3'000'000 - kWindow, kWindow},
               });
}

// With zero bytes, no range can name an existing byte. Every Range form is refused, while a plain
// request still gets 200 with length 0.
TEST(RangeTest, AnEmptyFileSatisfiesNoRange) {
  testing::MediaFiles files;
  files.add("empty", "image/png", "");
  // Even "bytes=0-" and a suffix range are refused here, although on the 300-byte file they
  // succeed.
  expect_cases(files, "empty", "image/png", "",
               {
                   {std::nullopt, 200, 0, 0},
                   {"bytes=0-10", 416},
                   {"bytes=0-", 416},
                   {"bytes=-5", 416},
               });
}

// HEAD is given the same status and headers as GET, including Content-Length 10 and the
// Content-Range, but no body.
TEST(RangeTest, HeadOfARangeAnswersItsHeadersWithoutBody) {
  testing::MediaFiles files;
  files.add("small", "image/png", testing::patterned_bytes(300));
  const AssetResponse head = files.fetch("small", "bytes=10-19", "HEAD");
  EXPECT_EQ(head.status, 206u);
  EXPECT_EQ(head.headers, bytes_headers("image/png", 10, false, "bytes 10-19/300"));
  EXPECT_EQ(body_bytes(head.body), "");
  // An unsatisfiable range is refused with 416 for HEAD as well.
  EXPECT_EQ(files.fetch("small", "bytes=300-", "HEAD").status, 416u);
}

}  // namespace
}  // namespace pelorin
