// Patterns keep ECMAScript's meaning under PCRE2, and long subjects match
// without exhausting any stack.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "validation/ecma_regex.h"

namespace pelorin {
namespace {

// A pattern that fails to compile, or a search that fails, fails the test, and the subject then
// counts as not matched.
bool matches(const std::string& pattern, const std::string& subject) {
  auto regex = EcmaRegex::compile(pattern);
  EXPECT_TRUE(regex.ok()) << pattern;
  auto matched = regex->search(subject);
  EXPECT_TRUE(matched.ok()) << (matched.ok() ? "" : matched.error());
  return matched.ok() && *matched;
}

TEST(EcmaRegex, DollarMatchesOnlyAtTheEnd) {
  EXPECT_TRUE(matches("^a$", "a"));
  // PCRE2 by default lets $ match before a final newline, and ECMAScript does not.
  EXPECT_FALSE(matches("^a$", "a\n"));
}

TEST(EcmaRegex, WhiteSpaceIsEcmaScriptWhiteSpace) {
  // These are all the characters ECMAScript counts as white space, including the line and
  // paragraph separators and U+FEFF, each tried inside a class as well.
  const std::vector<std::string> spaces = {"\t", "\n", "\v", "\f", "\r", " ", "\u00a0", "\u1680", "\u2000",
                                           "\u2005", "\u200a", "\u2028", "\u2029", "\u202f", "\u205f", "\u3000",
                                           "\ufeff"};
  for (const auto& space : spaces) {
    EXPECT_TRUE(matches("^\\s$", space)) << space;
    EXPECT_FALSE(matches("\\S", space)) << space;
    EXPECT_TRUE(matches("^[x\\s]$", space)) << space;
  }
  // U+0085, U+200B and U+180E are white space elsewhere but not in ECMAScript.
  const std::vector<std::string> others = {"\u0085", "\u200b", "\u180e", "x", "\u00e9", "\U0001F600"};
  for (const auto& other : others) {
    EXPECT_FALSE(matches("^\\s$", other)) << other;
    EXPECT_TRUE(matches("^\\S$", other)) << other;
  }
}

TEST(EcmaRegex, OtherEscapesAreLeftAlone) {
  EXPECT_TRUE(matches("^\\\\S$", "\\S"));
  EXPECT_TRUE(matches("^\\.{2}$", ".."));
  EXPECT_FALSE(matches("^\\.{2}$", "ab"));
  // The class holds ']' and 's'; the 's' after the escaped bracket must not be read as \s.
  EXPECT_TRUE(matches("^[\\]s]+$", "]s"));
}

// The search must succeed and report no match rather than fail.
TEST(EcmaRegex, InvalidUtf8NeverMatches) { EXPECT_FALSE(matches("\\S", "\xff\xfe")); }

TEST(EcmaRegex, RepeatedGroupsOverLongSubjectsNeedNoFixedStack) {
  // The lookaheads reject "." and ".." as path segments.
  const std::string path_pattern = "^assets/(?!\\.{1,2}(?:/|$))[A-Za-z0-9._-]+(?:/(?!\\.{1,2}(?:/|$))[A-Za-z0-9._-]+)*$";
  std::string path = "assets";
  // A million repeated segments would need a deep stack if each repetition took a frame.
  for (int i = 0; i < 1'000'000; ++i) path += "/a";
  EXPECT_TRUE(matches(path_pattern, path));
  EXPECT_FALSE(matches(path_pattern, path + "/.."));
  // The usual stack serves again afterwards.
  EXPECT_TRUE(matches(path_pattern, "assets/a/b.png"));
}

}  // namespace
}  // namespace pelorin
