#include "shell/download_name.h"

#include <gtest/gtest.h>

#include <string>

namespace pelorin {
namespace {

TEST(DownloadName, PrefersThePagesPlainNameThenTheSuggestionThenThePath) {
  const std::string token = "http://127.0.0.1:4000/0b7c/Zm9v%3D";
  const struct {
    std::string uri;
    std::string suggested;
    std::string expected;
  } cases[] = {
      {token + "?download-name=caf%C3%A9%20r%C3%A9sum%C3%A9.pdf", "Zm9v=", "café résumé.pdf"},
      {token + "?x=1&download-name=notes+1.txt", "", "notes+1.txt"},
      {token + "?download-name=..%2F..%2Fevil", "Zm9v=", "Zm9v="},
      {token + "?download-name=..", "Zm9v=", "Zm9v="},
      {token + "?download-name=a%0Ab", "Zm9v=", "Zm9v="},
      {token + "?download-name=%FF", "Zm9v=", "Zm9v="},
      {token + "?download-name=", "Zm9v=", "Zm9v="},
      {token, "Zm9v=", "Zm9v="},
      {"http://127.0.0.1:4000/builtin/assets/images/photo.jpg?other=x", "", "photo.jpg"},
      {"not a uri", "", "download"},
  };
  for (const auto& test : cases) {
    EXPECT_EQ(download_file_name(test.uri, test.suggested), test.expected) << test.uri;
  }
}

}  // namespace
}  // namespace pelorin
