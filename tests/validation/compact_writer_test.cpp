#include "validation/compact_writer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "validation/compact_size.h"

namespace pelorin {
namespace {

using nlohmann::json;

// What the writer must match byte for byte.
std::string dumped(const json& value) { return value.dump(-1, ' ', false, json::error_handler_t::replace); }

std::string written(const json& value) {
  std::string text;
  write_compact_json(value, std::make_shared<nlohmann::detail::output_string_adapter<char>>(text));
  return text;
}

void expect_written_as_dumped(const json& value, const std::string& name) {
  SCOPED_TRACE(name);
  EXPECT_EQ(written(value), dumped(value));
  EXPECT_EQ(compact_json_size(value), dumped(value).size());
}

TEST(CompactWriterTest, WritesWhatDumpWritesForEveryKindOfValue) {
  const std::vector<std::pair<const char*, json>> cases = {
      {"escapes", "quote \" backslash \\ slash / \b\f\n\r\t \x01\x1f \x7f end"},
      {"UTF-8 of every length", "caf\xC3\xA9 \xE2\x80\xA8 \xEF\xBF\xBF \xF0\x9F\x94\xA5 \xF4\x8F\xBF\xBF"},
      {"lone continuation byte", "a\x80z"},
      {"overlong forms", "\xC0\x80 \xC1\xBF \xE0\x80\x80 \xF0\x80\x80\x80"},
      {"surrogates", "\xED\xA0\x80 \xED\xBF\xBF"},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80 \xF5\x80\x80\x80 \xFF"},
      {"sequences cut short", "\xE2\x82 then \xF0\x9F\x94"},
      {"sequence cut at the end", "end \xE2\x82"},
      {"empty string", ""},
      {"numbers", json::array({0, -0.0, 1.5, -0.25, 1e21, 1e-7, 123456789.125, std::numeric_limits<std::uint64_t>::max(),
                               std::numeric_limits<std::int64_t>::min(), std::nan(""), INFINITY})},
      {"literals and empty containers", json::array({true, false, nullptr, json::object(), json::array()})},
      {"names that need escapes or are not UTF-8",
       json::object({{"a\"b", 1}, {"\n", 2}, {"bad\xFF", 3}, {"\xC3\xA9", 4}, {"B", 5}, {"a", 6}})},
      {"nested", json::parse(R"({"edges":[],"edgeTypes":[{"id":"e","x":[1,[2,{"y":"z"}]]}],"n":{"m":{}}})")},
  };
  for (const auto& [name, value] : cases) expect_written_as_dumped(value, name);
}

// Plain text is scanned eight bytes at a time: each byte value at each
// place of a plain text must still be found.
TEST(CompactWriterTest, EveryByteValueAtEveryPlaceOfAPlainText) {
  for (unsigned byte = 0; byte < 256; ++byte) {
    for (std::size_t place = 0; place < 20; ++place) {
      std::string text(20, 'a');
      text[place] = static_cast<char>(byte);
      const json value = text;
      ASSERT_EQ(written(value), dumped(value)) << "byte " << byte << " at " << place;
    }
  }
}

// Random bytes drawn mostly from the ranges where escapes and UTF-8 rules
// lie, so that every branch meets many neighbours of its edges, in strings
// long enough to be scanned in words of eight bytes too.
TEST(CompactWriterTest, RandomByteStringsAreWrittenAsDumpWritesThem) {
  std::mt19937 random(20260214);
  const std::vector<std::pair<unsigned, unsigned>> ranges = {
      {0x00, 0x20}, {0x20, 0x7F}, {0x7F, 0x80}, {0x80, 0xC2}, {0xC2, 0xE0}, {0xE0, 0xF0}, {0xF0, 0xF5}, {0xF5, 0x100}};
  std::uniform_int_distribution<std::size_t> pick_range(0, ranges.size() - 1);
  std::uniform_int_distribution<std::size_t> pick_length(0, 40);
  for (int round = 0; round < 20000; ++round) {
    std::string text;
    for (std::size_t length = pick_length(random); length > 0; --length) {
      const auto [low, high] = ranges[pick_range(random)];
      text.push_back(static_cast<char>(std::uniform_int_distribution<unsigned>(low, high - 1)(random)));
    }
    const json value = json::object({{text, text}});
    ASSERT_EQ(written(value), dumped(value)) << testing::PrintToString(text);
  }
}

}  // namespace
}  // namespace pelorin
