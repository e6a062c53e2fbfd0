/*
 * Tests the JSON text helpers: compact_json writes sorted, space-free UTF-8 and replaces invalid
 * bytes, json_error_text strips the library's exception tag, and OrderedObjectText builds an
 * object in insertion order. io_error_text and lossy_utf8 turn system errors and paths into
 * printable text.
 */
#include "store/json_text.h"

#include <gtest/gtest.h>

#include "store/io_error.h"
#include "store/lossy_text.h"

namespace pelorin {
namespace {

using nlohmann::json;

TEST(CompactJsonTest, KeysInByteOrderWithoutSpacesAndCharactersAsUtf8) {
  const json value = {{"edges", json::array()},
                      {"edgeTypes", {{"b", 1}, {"a", nullptr}}},
                      {"\xC3\xA9", "caf\xC3\xA9 \"q\" \\ \n\x01"},
                      {"Z", 1.5}};
  EXPECT_EQ(compact_json(value),
            "{\"Z\":1.5,\"edgeTypes\":{\"a\":null,\"b\":1},\"edges\":[],"
            "\"\xC3\xA9\":\"caf\xC3\xA9 \\\"q\\\" \\\\ \\n\\u0001\"}");
}

TEST(CompactJsonTest, InvalidUtf8IsReplacedInsteadOfThrown) {
  const json value = {{"name\xff", "a\xC3"}};
  EXPECT_EQ(compact_json(value), "{\"name\xEF\xBF\xBD\":\"a\xEF\xBF\xBD\"}");
}

TEST(JsonErrorTextTest, DropsTheExceptionTagAndKeepsTheReaderText) {
  try {
    [[maybe_unused]] const json value = json::parse("[1,");
    FAIL() << "parse accepted a broken text";
  } catch (const json::exception& error) {
    EXPECT_EQ(json_error_text(error),
              "parse error at line 1, column 4: syntax error while parsing value - unexpected end "
              "of input; expected '[', '{', or a literal");
  }
}

TEST(OrderedObjectTextTest, KeepsTheOrderOfAddition) {
  OrderedObjectText object;
  // add and add_text return the object, so calls chain; add_text inserts its text as it is,
  // unparsed.
  object.add("z", 1).add("a", "x").add_text("m", "[true]");
  EXPECT_EQ(object.finish(), "{\"z\":1,\"a\":\"x\",\"m\":[true]}");
}

TEST(OrderedObjectTextTest, ValuesAndTextsLargerThanAPieceComeThroughWhole) {
  // Both texts run past 100 KiB; the output must equal a plain concatenation of the pieces.
  const std::string long_text = "\"" + std::string(200 * 1024, 'x') + "\"";
  const json long_value = json::array({std::string(150 * 1024, 'y'), "\xC3\xA9\n"});
  OrderedObjectText object;
  object.add("a", 1).add_text("long", long_text).add("value", long_value).add_text("b", "2");
  EXPECT_EQ(object.finish(),
            "{\"a\":1,\"long\":" + long_text + ",\"value\":" + compact_json(long_value) + ",\"b\":2}");
}

TEST(IoErrorTextTest, SystemTextWithTheErrorNumber) {
  // The system's message for the number, then "(os error N)"; both an int errno and a
  // std::error_code are accepted.
  EXPECT_EQ(io_error_text(ENOENT), "No such file or directory (os error 2)");
  EXPECT_EQ(io_error_text(std::make_error_code(std::errc::is_a_directory)),
            "Is a directory (os error 21)");
}

TEST(LossyTextTest, InvalidUtf8BecomesReplacementCharacters) {
  // Valid text, control bytes included, passes unchanged; display_path replaces the invalid byte
  // 0xFF in a path.
  EXPECT_EQ(lossy_utf8("ok \xC3\xA9 \x01\n"), "ok \xC3\xA9 \x01\n");
  EXPECT_EQ(display_path("/tmp/a\xff" "b.png"), "/tmp/a\xEF\xBF\xBD" "b.png");
}

}  // namespace
}  // namespace pelorin
