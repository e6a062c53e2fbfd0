/*
 * Checks json_strictly_equal on pairs of values in both argument orders, including pairs that
 * nlohmann::json's own == treats as equal, such as an integer and a float of one value.
 */
#include "store/json_equal.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace pelorin {
namespace {

using nlohmann::json;

TEST(JsonStrictlyEqualTest, TellsKindsApartWhereOperatorEqualsDoesNot) {
  struct Case {
    const char* name;
    json a;
    json b;
    bool equal;
  };
  // Integer and float kinds differ even at one value, yet unsigned and signed integers of one
  // value match; -1 and the largest uint64 stay unequal. Object member order is ignored, but array
  // order and length are not.
  const Case cases[] = {
      {"integer and float of one value", json::parse("1"), json::parse("1.0"), false},
      {"nested integer and float", json::parse(R"({"x":[{"y":2}]})"), json::parse(R"({"x":[{"y":2.0}]})"), false},
      {"unsigned and signed integer", json(std::uint64_t{7}), json(std::int64_t{7}), true},
      {"negative and huge unsigned", json(std::int64_t{-1}), json(std::numeric_limits<std::uint64_t>::max()), false},
      {"equal floats", json::parse("0.5"), json::parse("5e-1"), true},
      {"null and false", json(nullptr), json(false), false},
      {"text and number", json("1"), json(1), false},
      {"same members in another order", json::parse(R"({"a":1,"b":[true,null]})"),
       json::parse(R"({"b":[true,null],"a":1})"), true},
      {"other member names", json::parse(R"({"a":1})"), json::parse(R"({"b":1})"), false},
      {"extra member", json::parse(R"({"a":1})"), json::parse(R"({"a":1,"b":1})"), false},
      {"array order", json::parse("[1,2]"), json::parse("[2,1]"), false},
      {"array length", json::parse("[1]"), json::parse("[1,1]"), false},
      {"empty array and object", json::array(), json::object(), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(json_strictly_equal(c.a, c.b), c.equal);
    // Checking both orders requires the relation to be symmetric.
    EXPECT_EQ(json_strictly_equal(c.b, c.a), c.equal);
  }
}

}  // namespace
}  // namespace pelorin
