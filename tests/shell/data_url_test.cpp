/*
 * Checks that decode_data_url turns a data: URL into its bytes and media type, for both base64 and
 * percent-encoded bodies, and that it yields nothing for any URL of another scheme or for text
 * that is no URL.
 */
#include "shell/downloads/data_url.h"

#include <gtest/gtest.h>

#include <string>

namespace pelorin {
namespace {

TEST(DataUrl, GivesTheDecodedBytesAndTheMediaType) {
  const std::string png_head("\x89PNG\r\n\x1a\n", 8);
  const struct {
    std::string uri;
    std::string bytes;
    std::string media_type;
  } cases[] = {
      {"data:image/png;base64,iVBORw0KGgo=", png_head, "image/png"},
      {"data:image/svg+xml;charset=utf-8,%3Csvg%2F%3E", "<svg/>", "image/svg+xml;charset=utf-8"},
      {"data:application/octet-stream;base64,AAEC", std::string("\0\1\2", 3), "application/octet-stream"},
      {"data:,plain%20text", "plain text", "text/plain;charset=US-ASCII"},
      {"data:image/png;base64,", "", "image/png"},
  };
  // A data: URL with no media type falls back to "text/plain;charset=US-ASCII". An empty base64
  // body decodes to an empty byte string, not to nothing.
  for (const auto& test : cases) {
    const std::optional<DataUrlContent> content = decode_data_url(test.uri);
    ASSERT_TRUE(content) << test.uri;
    EXPECT_EQ(content->bytes, test.bytes) << test.uri;
    EXPECT_EQ(content->media_type, test.media_type) << test.uri;
  }
}

TEST(DataUrl, AnyOtherURLHoldsNothing) {
  for (const char* uri : {"blob:app://localhost/5f2a", "http://127.0.0.1:4000/0b7c/t", "not a uri", ""}) {
    EXPECT_FALSE(decode_data_url(uri)) << uri;
  }
}

}  // namespace
}  // namespace pelorin
