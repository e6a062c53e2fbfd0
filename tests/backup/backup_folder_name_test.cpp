// The folder-name rule of the editable backup.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "backup/backup_folder_name.h"

namespace pelorin {
namespace {

using nlohmann::json;

// Builds a text made of `piece` written `times` times, e.g. ("ab", 3) gives "ababab".
std::string repeated(std::string_view piece, std::size_t times) {
  std::string text;
  for (std::size_t i = 0; i < times; ++i) text += piece;
  return text;
}

// Each case pairs a title with its expected part. Reserved and control characters become -,
// trailing dots and spaces go, leading spaces stay, long titles are cut, and a non-string title
// gives an empty part.
TEST(BackupFolderName, TitlePartTable) {
  const struct {
    json title;
    std::string part;
  } cases[] = {
      {"Report: 2024/Q1?", "Report- 2024-Q1-"},
      {"a\\b*c\"d<e>f|g", "a-b-c-d-e-f-g"},
      {"tab\there\x7f\u0085end", "tab-here--end"},
      {repeated("x", 70), repeated("x", 60)},
      {repeated("\u20ac", 60), repeated("\u20ac", 53)},  // 180 bytes cut to 159
      {"Case file. . .", "Case file"},
      {"  leading stays", "  leading stays"},
      {"   ", ""},
      {"...", ""},
      {42, ""},
      {nullptr, ""},
      {"\u00e9t\u00e9 \U0001F600", "\u00e9t\u00e9 \U0001F600"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(backup_title_part({{"graph", {{"title", c.title}}}}), c.part) << c.title;
  }
  EXPECT_EQ(backup_title_part(json::object()), "") << "a missing title counts as empty";
}

// The part is wrapped as Graph-<part> - Editable-, even when it is empty.
TEST(BackupFolderName, PrefixAroundTheTitle) {
  EXPECT_EQ(backup_folder_prefix({{"graph", {{"title", "Harbour"}}}}), "Graph-Harbour - Editable-");
  EXPECT_EQ(backup_folder_prefix({{"graph", {{"title", ""}}}}), "Graph- - Editable-");
}

// The cut counts characters, not bytes: 80 ASCII characters keep 60, and 61 four-byte emoji also
// keep 60.
TEST(BackupFolderName, SanitizeKeepsSixtyCharactersBeforeAnyCut) {
  EXPECT_EQ(sanitize_file_name(repeated("ab", 40)), repeated("ab", 30));
  EXPECT_EQ(sanitize_file_name(repeated("\U0001F600", 61)), repeated("\U0001F600", 60));
  for (char32_t c : {U'\\', U'/', U':', U'*', U'?', U'"', U'<', U'>', U'|'}) EXPECT_TRUE(is_reserved_file_name_char(c));
  for (char32_t c : {U'a', U'-', U' ', U'.', U'\u00e9'}) EXPECT_FALSE(is_reserved_file_name_char(c));
}

}  // namespace
}  // namespace pelorin
