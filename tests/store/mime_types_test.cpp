/*
 * Checks that mime_type_for_path takes the type from the file name's last extension, ignoring
 * case, and falls back to application/octet-stream when no known extension is found.
 */
#include "store/mime_types.h"

#include <gtest/gtest.h>

namespace pelorin {
namespace {

TEST(MimeTypesTest, ExtensionGivesTheTypeWithCaseIgnored) {
  struct Case {
    std::string path;
    std::string mime;
  };
  // E.g. backup.tar.gz gives application/gzip from gz alone; dots only in a folder name, a lone
  // leading dot or a trailing dot give the fallback.
  const Case cases[] = {
      {"/pictures/photo.JPG", "image/jpeg"},
      {"photo.jpeg", "image/jpeg"},
      {"clip.Mp4", "video/mp4"},
      {"call.mp3", "audio/mpeg"},
      {"Report.PDF", "application/pdf"},
      {"call.transcript.json", "application/json"},
      {"notes.txt", "text/plain"},
      {"sheet.xlsx", "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet"},
      {"backup.tar.gz", "application/gzip"},
      {"no-extension", "application/octet-stream"},
      {"/folder.with.dots/no-extension", "application/octet-stream"},
      {".profile", "application/octet-stream"},
      {"trailing.", "application/octet-stream"},
      {"unknown.xyz123", "application/octet-stream"},
      {"not-utf8.p\xffg", "application/octet-stream"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(mime_type_for_path(c.path), c.mime);
  }
}

}  // namespace
}  // namespace pelorin
