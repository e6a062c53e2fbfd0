// The media handler on a real project library: tokens issued by opening a
// project, resolved without the library mutex, and ended by the next opening.
#include <gtest/gtest.h>

#include <future>

#include "../store/library_fixture.h"
#include "media/graph_asset.h"
#include "media/graph_asset_handler.h"
#include "media_fixture.h"
#include "store/project_delete.h"

namespace pelorin {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using testing::bytes_headers;

// The length of one window in the expectations below: 1,048,576 bytes spans offsets 0 to 1048575,
// as in the Content-Range "bytes 0-1048575/3000000" for the 3,000,000-byte clip.
constexpr std::uint64_t kWindow = 1'048'576;

// One attachment as write_case puts it on disk: `head` is written first, then the file is resized
// to `size`, so `size` should be at least the head's length or the head is cut short.
struct StoredAttachment {
  std::string id;
  std::string mime;
  std::string head;    // the file's first bytes
  std::uint64_t size;  // the rest is a sparse run of zero bytes
};

class LibraryAssetTest : public testing::LibraryTest {
 protected:
  // Project A holds one attachment of each case the tests need, and B exists so that opening it
  // replaces A's session. "fake" carries HTML-like bytes under a PDF type, and its size of 31 is
  // exactly its head's length, so nothing is padded.
  void SetUp() override {
    write_case("A", {{"photo", "image/jpeg", testing::patterned_bytes(1000), 1000},
                     {"scan", "application/pdf", "%PDF-1.7\n", 20'000'000},
                     {"fake", "application/pdf", "<html><script>alert(1)</script>", 31},
                     {"clip", "video/mp4", "....ftypisom", 3'000'000}});
    write_case("B", {{"other", "image/png", "png", 3}});
  }

  // A project as an earlier run leaves it, each attachment stored with its
  // own type and bytes.
  void write_case(const std::string& graph_id, const std::vector<StoredAttachment>& attachments) {
    std::vector<std::string> ids;
    for (const StoredAttachment& a : attachments) ids.push_back(a.id);
    json graph = testing::small_graph(graph_id, ids);
    // Types are set by index, so this relies on small_graph keeping the attachments in the order
    // of `ids`.
    for (std::size_t i = 0; i < attachments.size(); ++i) graph["attachments"][i]["mime"] = attachments[i].mime;
    const Record record = testing::write_project(root_, graph);
    for (const StoredAttachment& a : attachments) {
      // The stored file's name comes from the written record, keyed by attachment id; at() throws
      // if the record lacks it.
      const fs::path stored = project_folder(graph_id) / record.files.at(a.id);
      testing::write_text(stored, a.head);
      // Extending the file pads it with zero bytes, which gives the 20,000,000-byte scan without
      // writing them one by one.
      fs::resize_file(stored, a.size);
    }
  }

  // Opening goes through the library lock like any command, and each opening issues a new session.
  // A lock that cannot be taken, or a load that fails, becomes an exception so that the test stops
  // there.
  ProjectPayload open(const std::string& graph_id) {
    auto guard = shared_->lock();
    if (!guard) throw std::runtime_error(guard.error());
    Result<ProjectPayload> payload = load_project(**guard, graph_id);
    if (!payload) throw std::runtime_error(payload.error());
    return std::move(*payload);
  }

  // What the application hands in.
  AttachmentLookup lookup() { return library_attachment_lookup(shared_, sessions_); }

  AssetResponse request(std::string_view method, const ProjectPayload& payload, std::string_view id,
                        std::optional<std::string_view> range = std::nullopt) {
    // The URL is "/<session>/<token>", both taken from the payload that the opening returned.
    return serve_graph_asset({method, "/" + url_path(payload, id), range}, lookup());
  }

  // Finds the asset record named "<id>.bin" and throws when there is none, so a wrong id fails
  // loudly instead of yielding a bad URL.
  static std::string url_path(const ProjectPayload& payload, std::string_view id) {
    for (const AssetRecord& asset : payload.assets) {
      if (asset.name == std::string(id) + ".bin") return payload.session + "/" + asset.token;
    }
    throw std::runtime_error("no attachment " + std::string(id));
  }

  // Declaration order matters: sessions_ copies library_.directory before the next member moves
  // library_ into the shared, lockable library.
  std::shared_ptr<const SessionDirectory> sessions_ = library_.directory;
  std::shared_ptr<Poisonable<ProjectLibrary>> shared_ =
      std::make_shared<Poisonable<ProjectLibrary>>(std::move(library_));
};

TEST_F(LibraryAssetTest, OpenProjectServesItsStoredFilesByTheirRecordedType) {
  const ProjectPayload a = open("A");

  const AssetResponse photo = request("GET", a, "photo");
  EXPECT_EQ(photo.status, 200u);
  EXPECT_EQ(photo.headers, bytes_headers("image/jpeg", 1000, false));
  EXPECT_EQ(body_bytes(photo.body), testing::patterned_bytes(1000));

  const AssetResponse clip = request("GET", a, "clip");
  EXPECT_EQ(clip.status, 206u);
  EXPECT_EQ(clip.headers, bytes_headers("video/mp4", kWindow, false, "bytes 0-1048575/3000000"));

  const AssetResponse fake = request("GET", a, "fake");
  EXPECT_EQ(fake.status, 200u);
  EXPECT_EQ(fake.headers, bytes_headers("application/pdf", 31, false));
}

TEST_F(LibraryAssetTest, LargeStoredPdfIsReadOnlyInWindows) {
  const ProjectPayload a = open("A");
  // A whole GET of the 20 MB PDF is refused, and the answer carries no headers at all.
  EXPECT_EQ(request("GET", a, "scan").status, 413u);
  EXPECT_TRUE(request("GET", a, "scan").headers.empty());

  // With an open-ended range, only the first window is sent.
  const AssetResponse first = request("GET", a, "scan", "bytes=0-");
  EXPECT_EQ(first.status, 206u);
  EXPECT_EQ(first.headers, bytes_headers("application/pdf", kWindow, true, "bytes 0-1048575/20000000"));
  EXPECT_EQ(body_bytes(first.body).size(), kWindow);

  const AssetResponse head = request("HEAD", a, "scan");
  EXPECT_EQ(head.status, 200u);
  EXPECT_EQ(head.headers, bytes_headers("application/pdf", 20'000'000, true));
}

TEST_F(LibraryAssetTest, TokensAreFoundWhileALongCommandHoldsTheLibrary) {
  const ProjectPayload a = open("A");
  // This thread keeps the library locked, so the lookups below run on another thread while it is
  // held.
  auto held = shared_->lock();
  ASSERT_TRUE(held);
  // A file added while the library is held is served at once, and so are
  // the tokens the session had.
  testing::write_text(root_ / "picked.png", "picked");
  // The picked file is copied while the lock is held, and its token must already resolve.
  Result<std::vector<AssetRecord>> added = copy_picked_attachments(**held, a.session, {root_ / "picked.png"});
  ASSERT_TRUE(added) << added.error();
  auto answers = std::async(std::launch::async, [&] {
    const AssetResponse picked =
        serve_graph_asset({"GET", "/" + a.session + "/" + added->front().token, std::nullopt}, lookup());
    return std::pair{request("GET", a, "photo").status, picked};
  });
  ASSERT_EQ(answers.wait_for(std::chrono::seconds(30)), std::future_status::ready) << "the lookup waited";
  const auto [photo, picked] = answers.get();
  EXPECT_EQ(photo, 200u);
  EXPECT_EQ(picked.status, 200u);
  EXPECT_EQ(body_bytes(picked.body), "picked");

  // Deleting the open project ends its tokens.
  ASSERT_TRUE(mark_project_deleted(**held, "A"));
  EXPECT_EQ(std::async(std::launch::async, [&] { return request("GET", a, "photo").status; }).get(), 404u);
}

TEST_F(LibraryAssetTest, PostOnAValidUrlIsNotAllowed) {
  const ProjectPayload a = open("A");
  const AssetResponse post = request("POST", a, "photo");
  EXPECT_EQ(post.status, 405u);
  EXPECT_EQ(post.headers, (AssetHeaders{{"Allow", "GET, HEAD"}}));
  EXPECT_EQ(body_bytes(post.body), "");
}

TEST_F(LibraryAssetTest, UrlsOfAReplacedSessionAnswer404EvenForPost) {
  // Opening B replaces A's session, and every method on a stale URL then answers 404 before the
  // method is checked.
  const ProjectPayload first = open("A");
  open("B");
  for (const char* method : {"GET", "HEAD", "POST"}) {
    SCOPED_TRACE(method);
    const AssetResponse stale = request(method, first, "photo");
    EXPECT_EQ(stale.status, 404u);
    EXPECT_TRUE(stale.headers.empty());
    EXPECT_EQ(body_bytes(stale.body), "");
  }

  const ProjectPayload reopened = open("A");
  EXPECT_EQ(request("GET", first, "photo").status, 404u);
  EXPECT_EQ(request("GET", reopened, "photo").status, 200u);
  // A former token under the new session id is still unknown.
  const std::string token = url_path(first, "photo").substr(first.session.size() + 1);
  EXPECT_EQ(serve_graph_asset({"GET", reopened.session + "/" + token, std::nullopt}, lookup()).status, 404u);
}

TEST_F(LibraryAssetTest, StoredFileThatVanishedOrBecameALinkAnswers404) {
  const ProjectPayload a = open("A");
  const Record record = *read_revision_file(project_folder("A"), "current.json");
  const fs::path photo = project_folder("A") / record.files.at("photo");
  const fs::path clip = project_folder("A") / record.files.at("clip");
  fs::remove(photo);
  fs::remove(clip);
  // clip is replaced by a link to a file that does exist, B's current.json, and must still answer
  // 404.
  fs::create_symlink(project_folder("B") / "current.json", clip);
  EXPECT_EQ(request("GET", a, "photo").status, 404u);
  EXPECT_EQ(request("GET", a, "clip").status, 404u);
  EXPECT_EQ(request("POST", a, "photo").status, 404u);
}

TEST_F(LibraryAssetTest, PoisonedLibraryAnswers404AndStaysPoisoned) {
  const ProjectPayload a = open("A");
  try {
    // The guard is destroyed while the exception unwinds. The test expects this to poison the
    // library, after which every lookup answers 404 with no headers.
    auto guard = shared_->lock();
    throw std::runtime_error("a command failed while holding the library");
  } catch (const std::runtime_error&) {
  }
  for (const char* method : {"GET", "POST"}) {
    const AssetResponse answer = request(method, a, "photo");
    EXPECT_EQ(answer.status, 404u);
    EXPECT_TRUE(answer.headers.empty());
  }
}

}  // namespace
}  // namespace pelorin
