/*
 * Tests copy_picked_attachments, which copies files the user picked into the loaded project's
 * objects folder and answers an AssetRecord per file. The fixture writes and loads project g to
 * get a session. Each test checks both the answer and what was left under objects. Only regular
 * files are opened, a file swapped for a link is never followed, a copy whose source changed is
 * not kept, and a session that is no longer current is refused.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "library_fixture.h"
#include "name_swapper.h"

namespace pelorin {
namespace {

namespace fs = std::filesystem;
using testing::error_of;

const char* const kNotRegular = "Select regular files, without symbolic links.";

class PickedFilesTest : public testing::LibraryTest {
 protected:
  void SetUp() override {
    // Loading the project opens the session that copy_picked_attachments is called with.
    testing::write_project(root_, testing::small_graph("g"));
    Result<ProjectPayload> opened = load_project(library_, "g");
    ASSERT_TRUE(opened) << opened.error();
    session_ = opened->session;
    fs::create_directory(picked_);
  }

  std::size_t stored_object_count() const {
    // Counts every entry in objects, so leftovers of any kind are caught, not only complete
    // copies.
    const fs::directory_iterator objects(project_folder("g") / "objects");
    return static_cast<std::size_t>(std::distance(fs::begin(objects), fs::end(objects)));
  }

  std::string session_;
  fs::path picked_ = folder_ / "picked";
};

TEST_F(PickedFilesTest, PickedFilesAreCopiedAndGetTokensInTheGivenOrder) {
  testing::write_text(picked_ / "photo.JPG", "jpeg bytes");
  testing::write_text(picked_ / "notes", "plain");
  // The name holds a byte that isn't valid UTF-8, to see how it comes back in the record.
  testing::write_text(picked_ / "bild\xff.png", "png");
  Result<std::vector<AssetRecord>> assets =
      copy_picked_attachments(library_, session_, {picked_ / "photo.JPG", picked_ / "notes", picked_ / "bild\xff.png"});
  ASSERT_TRUE(assets) << assets.error();
  ASSERT_EQ(assets->size(), 3u);

  struct Expected {
    std::string name;
    std::string mime;
    std::string bytes;
  };
  const Expected expected[] = {
      {"photo.JPG", "image/jpeg", "jpeg bytes"},
      {"notes", "application/octet-stream", "plain"},
      {"bild\xEF\xBF\xBD.png", "image/png", "png"},
  };
  for (std::size_t i = 0; i < 3; ++i) {
    const AssetRecord& asset = (*assets)[i];
    SCOPED_TRACE(expected[i].name);
    EXPECT_EQ(asset.session, session_);
    // A picked file has no path inside the graph yet, so path is empty.
    EXPECT_EQ(asset.path, "");
    EXPECT_EQ(asset.name, expected[i].name);
    EXPECT_EQ(asset.mime, expected[i].mime);
    EXPECT_EQ(asset.size, expected[i].bytes.size());
    // The token names the stored object itself.
    EXPECT_EQ(testing::read_text(project_folder("g") / "objects" / asset.token), expected[i].bytes);
    // The new token resolves through the same session to objects/<token>, with the mime found at
    // copy time.
    Result<ResolvedAttachment> resolved = resolve_session_attachment(library_, session_, asset.token);
    ASSERT_TRUE(resolved) << resolved.error();
    EXPECT_EQ(resolved->stored_path, "objects/" + asset.token);
    EXPECT_EQ(resolved->mime, expected[i].mime);
  }
}

TEST_F(PickedFilesTest, AnythingButARegularFileIsRefusedWithoutBeingOpened) {
  testing::write_text(picked_ / "real.txt", "text");
  fs::create_directory(picked_ / "folder");
  fs::create_symlink(picked_ / "real.txt", picked_ / "link.txt");
  ASSERT_EQ(::mkfifo((picked_ / "fifo").c_str(), 0600), 0);
  // The socket stays bound while the cases run and is closed only after the loop.
  const int socket_fd = testing::bind_socket(picked_ / "socket");
  ASSERT_GE(socket_fd, 0);

  struct Case {
    fs::path path;
    std::string message;
  };
  std::vector<Case> cases = {
      {picked_ / "folder", kNotRegular},
      {picked_ / "link.txt", kNotRegular},
      {picked_ / "fifo", kNotRegular},
      {picked_ / "socket", kNotRegular},
      {"/dev/null", kNotRegular},
      {picked_ / "missing", "No such file or directory (os error 2)"},
  };
  // Making a device node can fail without privileges, so that case is added only when the node
  // exists.
  if (testing::make_device(picked_ / "device")) cases.push_back({picked_ / "device", kNotRegular});
  // Records which entries under picked_ get opened, to show refusal comes from a check made before
  // any open.
  testing::OpenWatch watch(picked_);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path.string());
    std::optional<std::string> error;
    // Opening the fifo for reading would block until a writer appears, so blocking here means a
    // check let the fifo through to an open.
    EXPECT_TRUE(testing::returns_without_blocking(picked_ / "fifo", [&] {
      error = error_of(copy_picked_attachments(library_, session_, {c.path}));
    }));
    EXPECT_EQ(error, c.message);
  }
  ::close(socket_fd);
  // No refused pick leaves an object behind.
  EXPECT_EQ(stored_object_count(), 0u);
  EXPECT_EQ(watch.opened(), std::vector<std::string>{}) << "nothing but a regular file is opened";
}

// Only the picked file's own name must not be a link: the folders on its
// way are the user's, links or not.
TEST_F(PickedFilesTest, AFileInALinkedFolderIsCopied) {
  testing::write_text(picked_ / "real.txt", "text");
  // The link is a folder on the way, not the picked name itself, so the file is accepted.
  fs::create_directory_symlink(picked_, folder_ / "linked");
  Result<std::vector<AssetRecord>> assets = copy_picked_attachments(library_, session_, {folder_ / "linked/real.txt"});
  ASSERT_TRUE(assets) << assets.error();
  EXPECT_EQ(testing::read_text(project_folder("g") / "objects" / assets->front().token), "text");
}

// Another process keeps exchanging the picked file with a link to a file
// outside while it is picked again and again: each pick refuses the link or
// copies the picked file.
TEST_F(PickedFilesTest, AFileSwappedForALinkMeanwhileIsNeverFollowed) {
  const std::string secret = "private bytes from outside";
  testing::write_text(folder_ / "outside", secret);
  testing::write_text(picked_ / "photo.png", "picked bytes");
  fs::create_symlink(folder_ / "outside", picked_ / "photo-link");
  std::size_t accepted = 0;
  {
    testing::NameSwapper swapper(picked_ / "photo.png", picked_ / "photo-link");
    // Up to 20000 picks, stopping after 100 successes; each failure must be the not-regular
    // refusal, never another error.
    accepted = testing::accepted_attempts(100, 20000, [&] {
      Result<std::vector<AssetRecord>> picked = copy_picked_attachments(library_, session_, {picked_ / "photo.png"});
      if (!picked) {
        EXPECT_EQ(picked.error(), kNotRegular);
      }
      return picked.ok();
    });
    // Shows the swapper really ran during the picks, so the test can't pass because no swap
    // happened.
    EXPECT_GT(swapper.exchanges(), 0u);
  }
  // At least one pick must catch the regular file, showing the race doesn't make every pick fail.
  EXPECT_GT(accepted, 0u);
  // No stored object in the project holds the outside file's bytes.
  EXPECT_EQ(testing::objects_holding(project_folder("g"), secret), 0u);
}

TEST_F(PickedFilesTest, FailureKeepsTheFilesCopiedBeforeIt) {
  testing::write_text(picked_ / "first.txt", "first");
  // The second path is a folder, refused after first.txt was already copied.
  EXPECT_EQ(error_of(copy_picked_attachments(library_, session_, {picked_ / "first.txt", picked_})), kNotRegular);
  // The earlier copy stays: a failing pick doesn't undo the files copied before it.
  EXPECT_EQ(stored_object_count(), 1u);
}

TEST_F(PickedFilesTest, ACopyCutShortNeverStandsUnderObjects) {
  // Snapshot of every file in the project, so a leftover temporary file anywhere is caught, not
  // only under objects.
  const auto before = testing::tree_bytes(project_folder("g"));
  // Reports a length of 0 but holds text, like a file that changed.
  EXPECT_EQ(error_of(copy_picked_attachments(library_, session_, {"/proc/self/status"})),
            "Source changed while being copied. Import again.");
  EXPECT_EQ(stored_object_count(), 0u);
  EXPECT_EQ(testing::tree_bytes(project_folder("g")), before);
}

TEST_F(PickedFilesTest, PickForAnotherSessionIsRefused) {
  testing::write_text(picked_ / "a.txt", "a");
  // Loading project other makes it the library's current session, so the pick made with g's
  // session_ is refused.
  testing::write_project(root_, testing::small_graph("other"));
  ASSERT_TRUE(load_project(library_, "other"));
  EXPECT_EQ(error_of(copy_picked_attachments(library_, session_, {picked_ / "a.txt"})),
            "Project changed while selecting files.");
  EXPECT_EQ(stored_object_count(), 0u);
}

}  // namespace
}  // namespace pelorin
