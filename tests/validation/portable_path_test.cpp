/*
 * Tests the two attachment path checks: is_portable_attachment_path on single paths, and
 * AttachmentPathCollisions, whose add returns false when a path collides with one added earlier.
 * The rule cases require a lowercase "assets/" prefix and nonempty parts of at most 255 bytes
 * drawn from a small ASCII set. No part may end in a dot, and no part may have a reserved device
 * name as its stem before the first dot, in any case: Con, COM1, Nul, lpt9 and aux fail, while
 * com0, lpt10 and console pass.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "validation/portable_path.h"

namespace pelorin {
namespace {

TEST(PortablePath, Rules) {
  // 255 bytes is the largest part that passes; adding one 'a' gives 256 and fails.
  const std::string part_255(255, 'a');
  // The last case passes an explicit length of 10 so that the string keeps its embedded NUL and
  // the "b" after it.
  const std::vector<std::pair<std::string, bool>> cases = {
      {"assets/a.png", true},
      {"assets/img/deep/er/a_b-c.1.png", true},
      {"assets/.notes", true},  // the stem is empty
      {"assets/com0", true},
      {"assets/lpt10", true},
      {"assets/console.txt", true},
      {"assets/" + part_255, true},
      {"assets/" + part_255 + "/" + part_255, true},
      {"assets/" + part_255 + "a", false},
      {"assets/", false},
      {"assets", false},
      {"Assets/a.png", false},
      {"assets//a.png", false},
      {"assets/a/", false},
      {"assets/.", false},
      {"assets/..", false},
      {"assets/../a.png", false},
      {"assets/a./b.png", false},
      {"assets/a.png.", false},
      {"assets/Con.txt", false},
      {"assets/COM1.tar.gz", false},
      {"assets/Nul", false},
      {"assets/lpt9/a.png", false},
      {"assets/aux.", false},
      {"assets/a b.png", false},
      {"assets/a\\b.png", false},
      {"assets/caf\u00e9.png", false},
      {"assets/a:b", false},
      {std::string("assets/a\0b", 10), false},
  };
  for (const auto& [path, portable] : cases) {
    EXPECT_EQ(is_portable_attachment_path(path), portable) << path;
  }
}

// Whether the last of `paths` collides with those before it.
bool last_collides(const std::vector<std::string>& paths) {
  // Every path but the last is added first, and an early collision is flagged as a test failure,
  // so each case judges only the final add.
  AttachmentPathCollisions collisions;
  for (std::size_t i = 0; i + 1 < paths.size(); ++i) {
    if (!collisions.add(paths[i])) ADD_FAILURE() << "earlier path collided: " << paths[i];
  }
  return !collisions.add(paths.back());
}

// Collisions ignore letter case in every part, the "assets" prefix included. A file collides with
// a folder of the same name in either order. Names that only share a prefix, such as a and ab, or
// a.png and a.png.txt, do not collide, and in the three-path case x.png is kept apart from the
// folder x.
TEST(PortablePath, Collisions) {
  const std::vector<std::pair<std::vector<std::string>, bool>> cases = {
      {{"assets/a.png", "assets/a.png"}, true},
      {{"assets/a.png", "assets/A.png"}, true},
      {{"assets/x/y.png", "assets/x"}, true},
      {{"assets/x", "assets/x/y.png"}, true},
      {{"assets/Img/a.png", "assets/img/b.png"}, true},
      {{"assets/img/a.png", "assets/IMG/A.PNG"}, true},
      {{"assets/img/a.png", "Assets/img/b.png"}, true},
      {{"assets/img/a.png", "assets/img/b.png"}, false},
      {{"assets/img/a.png", "assets/img/sub/b.png"}, false},
      {{"assets/x/y.png", "assets/x/z/y.png", "assets/x.png"}, false},
      {{"assets/a", "assets/ab"}, false},
      {{"assets/a.png", "assets/a.png.txt"}, false},
  };
  for (const auto& [paths, collides] : cases) {
    EXPECT_EQ(last_collides(paths), collides) << paths.back();
  }
}

}  // namespace
}  // namespace pelorin
