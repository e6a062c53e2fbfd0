/*
 * Checks that project_dir_path places each project under projects/ in a folder named by the
 * lower-case hex SHA-256 digest of its graph id, including for an empty id.
 */
#include "store/project_dir.h"

#include <gtest/gtest.h>

namespace pelorin {
namespace {

TEST(ProjectDirPathTest, FolderIsTheLowerCaseSha256OfTheGraphId) {
  const std::filesystem::path root = "/library";
  EXPECT_EQ(project_dir_path(root, "abc"),
            "/library/projects/ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  EXPECT_EQ(project_dir_path(root, ""),
            "/library/projects/e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
}

TEST(ProjectDirPathTest, IdsDifferingOnlyInCaseGetDifferentFolders) {
  // The digest is taken over the exact bytes, so ids differing only in case never share a folder.
  EXPECT_NE(project_dir_path("/library", "Case-1"), project_dir_path("/library", "case-1"));
}

}  // namespace
}  // namespace pelorin
