/*
 * Checks the rules that decide whether a download answer carried the whole file. whole_file_length
 * is used for answers to this program's own fetches, and fetched_file_length for what the web view
 * fetched by itself. cut_short compares the bytes written with the expected length, and each rule
 * gives either a length or a reason as text.
 */
#include "shell/downloads/download_check.h"

#include <gtest/gtest.h>

#include <string>

namespace pelorin {
namespace {

// A DownloadAnswer is built from the status, the Content-Length text and the optional
// Content-Range text. A 206 counts as whole only when its range runs from 0 to size - 1 of a known
// size, as in "bytes 0-299/300". The text "-1" is treated as a missing length.
TEST(DownloadCheck, OnlyAnAnswerCarryingTheWholeFileGivesItsLength) {
  const struct {
    std::string name;
    DownloadAnswer answer;
    std::string expected;  // the length, or why it is not the whole file
  } cases[] = {
      {"200 with its length", {200, "4315953", std::nullopt}, "4315953"},
      {"200 of an empty file", {200, "0", std::nullopt}, "0"},
      {"200 without a length", {200, std::nullopt, std::nullopt}, "the length of the file was not given"},
      {"200 with a length that is no number", {200, "-1", std::nullopt}, "the length of the file was not given"},
      {"206 of the whole file", {206, "300", "bytes 0-299/300"}, "300"},
      {"206 of the first MiB", {206, "1048576", "bytes 0-1048575/4315953"}, "only bytes 0-1048575 of 4315953 were sent"},
      {"206 of the tail", {206, "10", "bytes 290-299/300"}, "only bytes 290-299 of 300 were sent"},
      {"206 of an unknown length", {206, "10", "bytes 0-9/*"}, "only part of the file was sent"},
      {"206 without a range", {206, "10", std::nullopt}, "only part of the file was sent"},
      {"206 past its end", {206, "10", "bytes 0-300/300"}, "only part of the file was sent"},
      {"404", {404, "0", std::nullopt}, "the file was not sent (404 Not Found)"},
      {"204", {204, std::nullopt, std::nullopt}, "the file was not sent (204 No Content)"},
  };
  // Maps either outcome to one string, the length in decimal or the error text, so each case is a
  // single comparison.
  for (const auto& test : cases) {
    const Result<std::uint64_t> whole = whole_file_length(test.answer);
    EXPECT_EQ(whole ? std::to_string(*whole) : whole.error(), test.expected) << test.name;
  }
}

// The difference from whole_file_length: a 200 without a length, or status 0, gives an empty
// optional ("unknown") instead of an error. A length that is present must still parse, and a
// partial 206 is still an error.
TEST(DownloadCheck, WhatTheWebViewFetchedByItselfMayComeWithoutALengthButNeverAsAPart) {
  const struct {
    std::string name;
    DownloadAnswer answer;
    std::string expected;  // the length, "unknown", or why it is not the whole file
  } cases[] = {
      {"a picture held in the page", {200, std::nullopt, std::nullopt}, "unknown"},
      {"a scheme without statuses", {0, std::nullopt, std::nullopt}, "unknown"},
      {"200 with its length", {200, "1234", std::nullopt}, "1234"},
      {"200 with a length that is no number", {200, "12 34", std::nullopt}, "the length of the file was not given"},
      {"206 of the whole file", {206, "300", "bytes 0-299/300"}, "300"},
      {"206 of the first MiB", {206, "1048576", "bytes 0-1048575/4315953"}, "only bytes 0-1048575 of 4315953 were sent"},
      {"404", {404, "0", std::nullopt}, "the file was not sent (404 Not Found)"},
      {"204", {204, std::nullopt, std::nullopt}, "the file was not sent (204 No Content)"},
  };
  for (const auto& test : cases) {
    const Result<std::optional<std::uint64_t>> whole = fetched_file_length(test.answer);
    // The error text, otherwise the known length, otherwise "unknown".
    const std::string shown = !whole ? whole.error() : *whole ? std::to_string(**whole) : "unknown";
    EXPECT_EQ(shown, test.expected) << test.name;
  }
}

// cut_short(written, expected) returns nothing only when the two are equal. Writing more than
// expected is reported too, for example 11 of 10.
TEST(DownloadCheck, AFileWrittenShortOfTheWholeIsCutShort) {
  EXPECT_EQ(cut_short(4315953, 4315953), std::nullopt);
  EXPECT_EQ(cut_short(0, 0), std::nullopt);
  EXPECT_EQ(cut_short(1048576, 4315953), "the file was cut short (1048576 of 4315953 bytes)");
  EXPECT_EQ(cut_short(11, 10), "the file was cut short (11 of 10 bytes)");
}

}  // namespace
}  // namespace pelorin
