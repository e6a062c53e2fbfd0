/*
 * Tests read_json_limited, which reads a regular file up to a byte limit and parses exactly one
 * JSON value from it. Each test writes a file into a TempFolder and checks either the parsed value
 * or the exact error text. Parse failures keep the reader's "parse error" text without the
 * library's exception tag. Besides the size limit, the reader refuses trailing bytes other than
 * JSON white space and nesting beyond 127 levels, and it makes messages that quote invalid UTF-8
 * valid.
 */
#include "store/json_read.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "store/lossy_text.h"
#include "temp_folder.h"

namespace pelorin {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;
using testing::TempFolder;
using testing::write_text;

TEST(ReadJsonLimitedTest, LimitsAreSixteenAndThirtyTwoMebibytes) {
  // 16 × 1,048,576 = 16,777,216 and 32 × 1,048,576 = 33,554,432.
  EXPECT_EQ(kJsonFileLimit, 16'777'216u);
  EXPECT_EQ(kRecordFileLimit, 33'554'432u);
}

TEST(ReadJsonLimitedTest, FileOfExactlyTheLimitReadsAndOneByteMoreIsRefused) {
  TempFolder folder;
  for (const std::size_t limit : {kJsonFileLimit, kRecordFileLimit}) {
    SCOPED_TRACE(limit);
    std::string text = "{\"a\":1}";
    // Padding the seven-byte object with spaces up to the limit makes a file of exactly limit
    // bytes that still parses, since trailing white space is allowed; one more space is refused by
    // size, with a message that is no parse error.
    text.resize(limit, ' ');
    write_text(folder / "exact.json", text);
    Result<nlohmann::json> exact = read_json_limited(folder / "exact.json", limit);
    ASSERT_TRUE(exact) << exact.error();
    EXPECT_EQ(*exact, nlohmann::json({{"a", 1}}));

    text += ' ';
    write_text(folder / "over.json", text);
    Result<nlohmann::json> over = read_json_limited(folder / "over.json", limit);
    ASSERT_FALSE(over);
    EXPECT_EQ(over.error(), "JSON exceeds the metadata size limit.");
  }
}

TEST(ReadJsonLimitedTest, OnlyWhiteSpaceMayFollowTheValue) {
  TempFolder folder;
  struct Case {
    std::string text;
    bool reads;
  };
  // Only space, tab, CR and LF may follow the value; form feed, a comment, a second value, a comma
  // or a NUL are refused, and so is a file that is empty or only white space.
  const Case cases[] = {
      {"[1] \t\r\n \n", true},  {"\n {\"a\":[]}", true}, {"[1] x", false},
      {"[1]\f", false},         {"[1][2]", false},       {"[1],", false},
      {"", false},              {" \n", false},          {"[1] // note", false},
      {std::string("[1]\0", 4), false}, {std::string("[1]\0not json {{{", 17), false},
      {std::string("[1] \n\0", 6), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    write_text(folder / "value.json", c.text);
    Result<nlohmann::json> value = read_json_limited(folder / "value.json", kJsonFileLimit);
    EXPECT_EQ(value.ok(), c.reads);
    if (!value) {
      // Failures keep the reader's text but not the "[json.exception" tag the library puts in
      // front of it.
      EXPECT_THAT(value.error(), StartsWith("parse error"));
      EXPECT_THAT(value.error(), Not(HasSubstr("[json.exception")));
    }
  }
}

TEST(ReadJsonLimitedTest, ANulAfterTheValueIsRefusedAsAnyOtherByteThere) {
  // The reader alone would take the NUL for the end of its input. Another
  // control byte in its place (the second case) reads the same way.
  TempFolder folder;
  struct Case {
    std::string text;
    std::string error;
  };
  const Case cases[] = {
      {std::string("{\"a\":1}\0not json {{{", 22),
       "parse error at line 1, column 8: syntax error while parsing value - invalid literal; last read: "
       "'1}<U+0000>'; expected end of input"},
      {std::string("{\"a\":1}\x01", 8),
       "parse error at line 1, column 8: syntax error while parsing value - invalid literal; last read: "
       "'1}<U+0001>'; expected end of input"},
      {std::string("[1]\n \0", 6),
       "parse error at line 2, column 2: syntax error while parsing value - invalid literal; last read: "
       "'1]<U+000A> <U+0000>'; expected end of input"},
      {std::string("[\"a\0\"]", 6),
       "parse error at line 1, column 4: syntax error while parsing value - invalid string: control character "
       "U+0000 (NUL) must be escaped to \\u0000; last read: '\"a<U+0000>'"},
  };
  for (const Case& c : cases) {
    write_text(folder / "value.json", c.text);
    Result<nlohmann::json> value = read_json_limited(folder / "value.json", kJsonFileLimit);
    ASSERT_FALSE(value) << c.error;
    EXPECT_EQ(value.error(), c.error);
  }
}

std::string nested_arrays(int levels) {
  // levels opening brackets followed by as many closing ones, so 3 gives "[[[]]]".
  return std::string(static_cast<std::size_t>(levels), '[') +
         std::string(static_cast<std::size_t>(levels), ']');
}

TEST(ReadJsonLimitedTest, NestingOf127LevelsReadsAnd128IsRefused) {
  TempFolder folder;
  write_text(folder / "127.json", nested_arrays(127));
  EXPECT_TRUE(read_json_limited(folder / "127.json", kJsonFileLimit));

  write_text(folder / "128.json", nested_arrays(128));
  Result<nlohmann::json> deep = read_json_limited(folder / "128.json", kJsonFileLimit);
  ASSERT_FALSE(deep);
  // Column 128 is the opening bracket that would start the 128th level.
  EXPECT_EQ(deep.error(),
            "parse error at line 1, column 128: arrays and objects nest deeper than 127 levels");
}

TEST(ReadJsonLimitedTest, NestingCountsObjectsAndArraysButNotBracketsInStrings) {
  TempFolder folder;
  // 126 levels of objects and arrays around a string full of brackets.
  std::string open, close;
  // Each piece opens an object whose key holds an escaped quote and a bracket, then an array, so
  // 63 pieces make 126 levels; a reader that took the escaped quote for the end of the key would
  // count wrongly.
  for (int i = 0; i < 63; ++i) {
    open += "{\"k\\\"[\":[";
    close = "]}" + close;
  }
  // 300 opening brackets, an escaped quote and two braces, all inside one string, add no levels.
  const std::string brackets = "\"" + std::string(300, '[') + "\\\"{{\"";
  write_text(folder / "126.json", open + brackets + close);
  EXPECT_TRUE(read_json_limited(folder / "126.json", kJsonFileLimit));

  write_text(folder / "128.json", open + "\n [[" + brackets + "]]" + close);
  Result<nlohmann::json> deep = read_json_limited(folder / "128.json", kJsonFileLimit);
  ASSERT_FALSE(deep);
  // The added line is " [[": column 2 opens level 127 and column 3 level 128, where the error is
  // reported.
  EXPECT_THAT(deep.error(), StartsWith("parse error at line 2, column 3:"));
}

TEST(ReadJsonLimitedTest, OnlyRegularFilesAreRead) {
  TempFolder folder;
  // Hands the shared check the reader's error text for each path it tries.
  testing::expect_only_regular_files_opened(folder.path(), [](const std::filesystem::path& path) {
    return testing::error_of(read_json_limited(path, kJsonFileLimit));
  });
}

TEST(ReadJsonLimitedTest, ReaderTextQuotingInvalidUtf8IsMadeValid) {
  TempFolder folder;
  write_text(folder / "bad.json", "[\"\xff\xfe\"]");
  Result<nlohmann::json> value = read_json_limited(folder / "bad.json", kJsonFileLimit);
  ASSERT_FALSE(value);
  // lossy_utf8 leaves the error unchanged, so it is already valid UTF-8, and it holds a
  // replacement character where the invalid bytes were quoted.
  EXPECT_EQ(lossy_utf8(value.error()), value.error());
  EXPECT_THAT(value.error(), HasSubstr("\xEF\xBF\xBD"));
}

}  // namespace
}  // namespace pelorin
