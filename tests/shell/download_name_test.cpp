/*
 * Tests how downloads get their names and URLs. download_file_name prefers the URL's download-name
 * parameter, then the suggested name, then the last path segment, and finally "download".
 * download_name_for_type names content by media type, names_download and as_download detect and
 * add the parameter, and on_media_origin maps media URLs onto the media server origin.
 */
#include "shell/downloads/download_name.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace pelorin {
namespace {

// A download-name is refused, falling back to the suggestion, when it decodes to something with a
// slash, to "..", to a control character such as %0A, to invalid UTF-8 such as %FF, or to nothing.
// A "+" stays a plus sign and is not read as a space.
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

// The type is matched without regard to case, and surrounding spaces and anything after ';' are
// ignored. An unknown type, or text without a slash, gives a bare "download".
TEST(DownloadName, WhatThePageHoldsIsNamedByItsMediaTypeAlone) {
  const struct {
    std::string media_type;
    std::string expected;
  } cases[] = {
      {"image/png", "download.png"},
      {"IMAGE/PNG", "download.png"},
      {"image/jpeg", "download.jpg"},
      {"image/svg+xml;charset=utf-8", "download.svg"},
      {" image/webp ; q=1", "download.webp"},
      {"image/gif", "download.gif"},
      {"application/pdf", "download.pdf"},
      {"text/plain;charset=US-ASCII", "download.txt"},
      {"video/mp4", "download.mp4"},
      {"audio/ogg", "download.ogg"},
      {"image/tiff", "download.tiff"},
      {"application/octet-stream", "download"},
      {"image/x-unheard-of", "download"},
      {"png", "download"},
      {"", "download"},
  };
  for (const auto& test : cases) EXPECT_EQ(download_name_for_type(test.media_type), test.expected) << test.media_type;
}

// download-name must be a key of its own followed by "="; an empty value still counts. An encoded
// "=", a match inside a value, or a key without "=" does not count, and a null query is false.
TEST(DownloadName, AQueryNamesADownloadWhenItHoldsTheNameParameter) {
  const struct {
    std::string query;
    bool download;
  } cases[] = {
      {"download-name=a.mp3", true}, {"x=1&download-name=", true}, {"download-name", false},
      {"download-name%3Da", false},  {"x=download-name", false},      {"", false},
      {"download=1", false},
  };
  for (const auto& test : cases) EXPECT_EQ(names_download(test.query.c_str()), test.download) << test.query;
  EXPECT_FALSE(names_download(nullptr));
}

// The name is percent-encoded, including the space, "&" and non-ASCII bytes. It is appended with
// "&" after an existing query, inserted before a fragment, and left out when the URL already names
// a download. Text that is no URL is returned unchanged.
TEST(DownloadName, AMediaURLIsMadeADownloadUnlessItNamesOneAlready) {
  const std::string file = "http://127.0.0.1:4000/0b7c/Zm9v%3D";
  const struct {
    std::string uri;
    std::string expected;
  } cases[] = {
      {file, file + "?download-name=caf%C3%A9%20%26%20more.mp4"},
      {file + "?a=%2F", file + "?a=%2F&download-name=caf%C3%A9%20%26%20more.mp4"},
      {file + "?download-name=kept.mp4", file + "?download-name=kept.mp4"},
      {file + "#t=5", file + "?download-name=caf%C3%A9%20%26%20more.mp4#t=5"},
      {"not a uri", "not a uri"},
  };
  for (const auto& test : cases) EXPECT_EQ(as_download(test.uri, "café & more.mp4"), test.expected) << test.uri;
}

TEST(DownloadName, OnlyTheMediaOriginAndTheMediaSchemeAreFetchedFromTheMediaOrigin) {
  const std::string origin = "http://127.0.0.1:4000";
  const struct {
    std::string uri;
    std::optional<std::string> expected;
  } cases[] = {
      {origin + "/0b7c/Zm9v%3D?download-name=a.mp3", origin + "/0b7c/Zm9v%3D?download-name=a.mp3"},
      {"graph-asset://localhost/0b7c/Zm9v%3D", origin + "/0b7c/Zm9v%3D"},
      {"GRAPH-ASSET://x/builtin/assets/a%20b.jpg?download-name=c.jpg#f",
       origin + "/builtin/assets/a%20b.jpg?download-name=c.jpg#f"},
      {"http://127.0.0.1:4001/0b7c/t", std::nullopt},
      {"http://localhost:4000/0b7c/t", std::nullopt},
      {"https://127.0.0.1:4000/0b7c/t", std::nullopt},
      {"data:image/png;base64,iVBORw0KGgo=", std::nullopt},
      {"blob:app://localhost/5f2a", std::nullopt},
      {"app://localhost/index.html", std::nullopt},
      {"not a uri", std::nullopt},
  };
  for (const auto& test : cases) EXPECT_EQ(on_media_origin(test.uri, origin), test.expected) << test.uri;
}

}  // namespace
}  // namespace pelorin
