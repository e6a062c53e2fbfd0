#include "app/navigation_guard.h"

#include <gtest/gtest.h>

#include <string>

#include "demo/builtin_demo.h"

namespace pelorin {
namespace {

// Scheme, host, port and path of the media origin. A media URL must match the scheme, host and
// port exactly.
const Url kMedia{"http", "127.0.0.1", 43123, "/"};

// The first built-in file whose name ends with `extension`.
std::string builtin_named(std::string_view extension) {
  // Returns an empty string when no built-in file matches. The tests assert against that before
  // using the result.
  for (const auto& file : builtin_media_files()) {
    if (file.path.ends_with(extension)) return std::string(file.path);
  }
  return {};
}

// A built-in image is refused at the app origin but allowed at the media origin. A PDF name that
// is not in the built-in list is refused, so the rule looks up real files and does not just check
// the extension.
TEST(NavigationGuard, FollowsItsRulesInOrder) {
  const std::string pdf = builtin_named(".pdf");
  const std::string image = builtin_named(".jpg");
  ASSERT_FALSE(pdf.empty());
  ASSERT_FALSE(image.empty());

  const struct {
    std::string url;
    bool allowed;
  } cases[] = {
      {"app://localhost/", true},
      {"app://localhost/index.html", true},
      {"app://localhost/index.html?x=1#top", true},
      {"app://localhost/app.js", false},
      {"app://localhost/viewer-template.html", false},
      {"app://localhost/builtin/" + pdf, true},
      {"app://localhost/builtin/" + image, false},
      {"app://localhost/builtin/.pdf", false},
      {"app://localhost/builtin/", false},
      {"app://localhost/builtin/assets/missing.pdf", false},
      {"app://localhost:8080/index.html", false},
      {"app://elsewhere/index.html", false},
      {"graph-asset://localhost/session/token", true},
      {"graph-asset://anything/at/all", true},
      {"http://127.0.0.1:43123/", true},
      {"http://127.0.0.1:43123/builtin/" + image, true},
      {"http://127.0.0.1:43124/", false},
      {"http://127.0.0.1/", false},
      {"https://127.0.0.1:43123/", false},
      {"http://localhost:43123/", false},
      {"http://localhost:8080/", false},
      {"https://example.com/", false},
      {"file:///etc/passwd", false},
      {"data:text/html,hello", false},
      {"about:blank", false},
      {"not a url", false},
  };
  for (const auto& c : cases) EXPECT_EQ(is_allowed_navigation(c.url, kMedia), c.allowed) << c.url;
}

TEST(NavigationGuard, BuiltinNamesAreLookedUpAsWritten) {
  const std::string pdf = builtin_named(".pdf");
  ASSERT_FALSE(pdf.empty());
  std::string encoded = pdf;
  // The first "/" in the name is replaced by "%2F", so a name like "a/b.pdf" becomes "a%2Fb.pdf".
  // The guard does not decode it, so no built-in file matches.
  encoded.replace(encoded.find('/'), 1, "%2F");
  EXPECT_FALSE(is_allowed_navigation("app://localhost/builtin/" + encoded, kMedia));
}

TEST(NavigationGuard, FramesLoadNoPageOfTheAppOriginButBuiltinPdfs) {
  EXPECT_FALSE(is_allowed_frame_document("app://localhost/"));
  EXPECT_FALSE(is_allowed_frame_document("app://localhost/index.html"));
  EXPECT_FALSE(is_allowed_frame_document("app://localhost/viewer-template.html"));
  EXPECT_TRUE(is_allowed_frame_document("app://localhost/builtin/" + builtin_named(".pdf")));
}

}  // namespace
}  // namespace pelorin
