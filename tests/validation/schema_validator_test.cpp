// The generic interpreter on small schemas: the keyword behaviour that the
// stored schema cannot show on its own, and refusal of what it doesn't know.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "validation/schema_validator.h"

namespace pelorin {
namespace {

using nlohmann::json;

// Holds an instance and its single expected message, or nullopt for a pass. No name is needed
// because the instance is dumped into any failure.
struct Case {
  json instance;
  std::optional<std::string> expected;
};

void expect_messages(std::string_view schema_text, const std::vector<Case>& cases) {
  // If the schema does not compile, ASSERT_TRUE stops the test with the compile error, since
  // validating against nothing would only give misleading failures.
  auto schema = SchemaValidator::compile(schema_text);
  ASSERT_TRUE(schema.ok()) << schema.error();
  for (const auto& [instance, expected] : cases) {
    EXPECT_EQ(schema->validate(instance), expected) << instance.dump();
  }
}

// oneOf needs exactly one branch to hold. 5 matches only the integer branch and 10.5 only the
// minimum, while 12 matches both and 2.5 neither, and each of these two failures has its own
// message.
TEST(SchemaValidator, OneOfCountsMatchingBranches) {
  expect_messages(R"({"oneOf": [{"type": "integer"}, {"minimum": 10}]})",
                  {
                      {5, std::nullopt},
                      {10.5, std::nullopt},
                      {12, "12 is valid under more than one of the schemas listed in the 'oneOf' keyword"},
                      {2.5, "2.5 is not valid under any of the schemas listed in the 'oneOf' keyword"},
                  });
}

TEST(SchemaValidator, ConstAndEnumUseJsonEquality) {
  expect_messages(R"({"properties": {"c": {"const": {"a": [1, 2.0]}}, "e": {"enum": [1]},
                      "two": {"enum": ["x", null]}}})",
                  {
                      {{{"c", {{"a", {1.0, 2}}}}}, std::nullopt},
                      {{{"c", {{"a", {1, 3}}}}}, R"({"a":[1,2.0]} was expected)"},
                      {{{"e", 1.0}}, std::nullopt},
                      {{{"e", true}}, "true is not one of 1"},
                      {{{"two", "y"}}, R"("y" is not one of "x" or null)"},
                  });
}

// 1e300 and the largest unsigned 64-bit value count as integers, so the check looks for a
// fractional part, not at a range; a string of digits is not a number.
TEST(SchemaValidator, IntegerMeansNoFractionalPart) {
  expect_messages(R"({"type": "integer"})", {
                                                {-3, std::nullopt},
                                                {1e300, std::nullopt},
                                                {18446744073709551615u, std::nullopt},
                                                {0.5, R"(0.5 is not of type "integer")"},
                                                {"1", R"("1" is not of type "integer")"},
                                            });
}

// The emoji U+1F600 takes four UTF-8 bytes but counts as one character, and the unit is singular
// for a limit of 1. The last case shows that array and string keywords ignore values of other
// types.
TEST(SchemaValidator, CountsAndLengthsNameTheirUnit) {
  expect_messages(R"({"properties": {"a": {"minItems": 2}, "s": {"maxLength": 1}}})",
                  {
                      {{{"a", {1}}}, "[1] has less than 2 items"},
                      {{{"s", "\U0001F600"}}, std::nullopt},
                      {{{"s", "ab"}}, R"("ab" is longer than 1 character)"},
                      {{{"a", "not an array"}, {"s", 5}}, std::nullopt},  // keywords of other types don't apply
                  });
}

TEST(SchemaValidator, PatternIsASearch) {
  // "b+" is found inside "abbc" without anchors.
  expect_messages(R"({"pattern": "b+"})", {{"abbc", std::nullopt}, {"ac", R"("ac" does not match "b+")"}});
}

// true and false stand as whole schemas, and a false one rejects any value with "False schema does
// not allow". Members not named in properties, here "zz" and "c", go to additionalProperties.
// propertyNames applies maxLength to each key itself.
TEST(SchemaValidator, ObjectKeywords) {
  expect_messages(R"({"required": ["a"], "properties": {"a": true, "b": false},
                      "additionalProperties": {"type": "string"}, "propertyNames": {"maxLength": 2}})",
                  {
                      {{{"a", 1}, {"zz", "x"}}, std::nullopt},
                      {json::object(), R"("a" is a required property)"},
                      {{{"a", 1}, {"b", 1}}, "False schema does not allow 1"},
                      {{{"a", 1}, {"c", 1}}, R"(1 is not of type "string")"},
                      {{{"a", 1}, {"long", "x"}}, R"("long" is longer than 2 characters)"},
                  });
}

TEST(SchemaValidator, ConditionAppliesOnlyWhenIfHolds) {
  // Without "t" the then branch is skipped, so an empty object passes; with "t" the object also
  // needs "m".
  expect_messages(R"({"if": {"required": ["t"]}, "then": {"required": ["m"]}})",
                  {{json::object(), std::nullopt}, {{{"t", 1}, {"m", 1}}, std::nullopt},
                   {{{"t", 1}}, R"("m" is a required property)"}});
}

// items reaches "item" through $ref although "item" is listed after "list". A failure inside the
// nested array reports the innermost rule and the failing element.
TEST(SchemaValidator, ReferencesResolveToDefinitionsInAnyOrder) {
  expect_messages(R"({"$ref": "#/$defs/list", "$defs": {
                      "list": {"type": "array", "items": {"$ref": "#/$defs/item"}},
                      "item": {"type": "number", "maximum": 1.5}}})",
                  {{json::array({1, 1.5}), std::nullopt}, {json::array({1, 2}), "2 is greater than the maximum of 1.5"}});
}

// Keywords and forms the interpreter lacks are refused at compile time with a message, not
// ignored. Errors inside subschemas are prefixed with the keyword and property path, as in
// "properties: a: ", and pattern errors quote the pattern.
TEST(SchemaValidator, RefusesWhatItCannotInterpret) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"{", "The schema is not valid JSON."},
      {R"({"anyOf": [true]})", "Unsupported schema keyword: anyOf"},
      {R"({"properties": {"a": {"format": "date"}}})", "properties: a: Unsupported schema keyword: format"},
      {R"({"$ref": "#/$defs/missing"})", "$ref: cannot resolve #/$defs/missing"},
      {R"({"type": ["string", "null"]})", R"(type: unsupported type ["string","null"])"},
      {R"({"pattern": "("})", "pattern: Pattern (: missing closing parenthesis"},
      {R"({"pattern": "[\\S]"})", "pattern: Pattern [\\S]: \\S inside a character class is not supported"},
      {R"({"maxLength": -1})", "maxLength: must be a non-negative integer"},
      {"3", "A schema must be an object or a boolean: 3"},
  };
  for (const auto& [schema, message] : cases) {
    auto compiled = SchemaValidator::compile(schema);
    // ASSERT_FALSE stops the test before error() is read if a schema compiles when it should not.
    ASSERT_FALSE(compiled.ok()) << schema;
    EXPECT_EQ(compiled.error(), message);
  }
}

}  // namespace
}  // namespace pelorin
