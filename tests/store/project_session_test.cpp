/*
 * Tests that opening a project starts a session with one token per attachment, that opening
 * another project ends the former session's tokens, that a failed open keeps the former session,
 * and that an export snapshot needs the current session and revision. The fixture writes project A
 * with attachments a1 and a2 and project B with b1; each test opens them through load_project and
 * resolves tokens with resolve_session_attachment.
 */
#include <gtest/gtest.h>

#include "library_fixture.h"
#include "store/json_text.h"

namespace pelorin {
namespace {

namespace fs = std::filesystem;
using testing::error_of;

class ProjectSessionTest : public testing::LibraryTest {
 protected:
  void SetUp() override {
    record_a_ = testing::write_project(root_, testing::small_graph("A", {"a1", "a2"}));
    testing::write_project(root_, testing::small_graph("B", {"b1"}));
  }

  // Records a failure and returns an empty payload, so that the test goes on rather than
  // dereferencing a missing value.
  ProjectPayload open(const std::string& id) {
    Result<ProjectPayload> payload = load_project(library_, id);
    if (!payload) ADD_FAILURE() << payload.error();
    return payload ? std::move(*payload) : ProjectPayload{};
  }

  Record record_a_;
};

TEST_F(ProjectSessionTest, OpeningIssuesOneTokenPerAttachmentAndNamesTheActiveProject) {
  const ProjectPayload payload = open("A");
  EXPECT_EQ(payload.graph, record_a_.graph);
  EXPECT_EQ(payload.revision, 1u);
  EXPECT_FALSE(payload.recovery);
  ASSERT_EQ(payload.assets.size(), 2u);
  for (std::size_t i = 0; i < 2; ++i) {
    const AssetRecord& asset = payload.assets[i];
    const std::string id = record_a_.graph["attachments"][i]["id"];
    EXPECT_EQ(asset.session, payload.session);
    EXPECT_EQ(asset.path, "assets/files/" + id + ".bin");
    EXPECT_EQ(asset.name, id + ".bin");
    EXPECT_EQ(asset.mime, "application/octet-stream");
    EXPECT_EQ(asset.size, ("bytes of " + id).size());
    // A token is not the stored object's name.
    EXPECT_NE("objects/" + asset.token, record_a_.files[id]);

    Result<ResolvedAttachment> resolved = resolve_session_attachment(library_, payload.session, asset.token);
    ASSERT_TRUE(resolved) << resolved.error();
    EXPECT_EQ(resolved->stored_path, record_a_.files[id]);
    // The resolved path is canonical, inside project A's folder.
    EXPECT_EQ(resolved->path, fs::canonical(project_folder("A") / record_a_.files[id]));
    EXPECT_EQ(resolved->size, asset.size);
  }
  EXPECT_EQ(testing::read_text(root_ / "settings.json"), R"({"activeGraphId":"A"})");
}

TEST_F(ProjectSessionTest, OpeningAnotherProjectEndsTheFormerTokens) {
  const ProjectPayload a = open("A");
  const ProjectPayload b = open("B");
  EXPECT_NE(a.session, b.session);
  // A token under its ended session is answered as a closed session.
  EXPECT_EQ(error_of(resolve_session_attachment(library_, a.session, a.assets[0].token)),
            "Attachment session is closed.");
  // The same token under the new session is unknown, because tokens belong to one session.
  EXPECT_EQ(error_of(resolve_session_attachment(library_, b.session, a.assets[0].token)), "Unknown attachment.");
  EXPECT_TRUE(resolve_session_attachment(library_, b.session, b.assets[0].token));

  const ProjectPayload again = open("A");
  // Reopening A issues new tokens, and the earlier ones stay unknown.
  EXPECT_NE(again.assets[0].token, a.assets[0].token);
  EXPECT_EQ(error_of(resolve_session_attachment(library_, again.session, a.assets[0].token)),
            "Unknown attachment.");
  EXPECT_EQ(error_of(resolve_session_attachment(library_, a.session, a.assets[0].token)),
            "Attachment session is closed.");
}

TEST_F(ProjectSessionTest, FailedOpenKeepsTheFormerSession) {
  const ProjectPayload a = open("A");
  fs::remove(project_folder("B") / "current.json");
  // A missing current.json and an id that was never saved fail in the same way.
  EXPECT_EQ(error_of(load_project(library_, "B")), "No such file or directory (os error 2)");
  EXPECT_EQ(error_of(load_project(library_, "never saved")), "No such file or directory (os error 2)");
  EXPECT_TRUE(resolve_session_attachment(library_, a.session, a.assets[0].token));
  // The active project in settings.json is still A.
  EXPECT_EQ(testing::read_text(root_ / "settings.json"), R"({"activeGraphId":"A"})");
}

TEST_F(ProjectSessionTest, TokenLookupsBeforeAnyOpenAnswerSessionClosed) {
  // Before any open, no session exists, so every lookup is refused.
  EXPECT_EQ(error_of(resolve_session_attachment(library_, "s", "t")), "Attachment session is closed.");
  EXPECT_EQ(error_of(snapshot_for_export(library_, "s", 1)), "Export revision is no longer current.");
}

TEST_F(ProjectSessionTest, ExportSnapshotNeedsTheCurrentSessionAndRevision) {
  const ProjectPayload a = open("A");
  Result<ExportSnapshot> snapshot = snapshot_for_export(library_, a.session, 1);
  ASSERT_TRUE(snapshot) << snapshot.error();
  EXPECT_EQ(snapshot->graph, record_a_.graph);
  EXPECT_EQ(snapshot->revision, 1u);
  EXPECT_EQ(snapshot->files, record_a_.files);
  EXPECT_EQ(snapshot->project_folder, project_folder("A"));
  EXPECT_EQ(error_of(snapshot_for_export(library_, a.session, 2)), "Export revision is no longer current.");
  // A session id that was never issued is refused with the same message as a revision that is no
  // longer current.
  EXPECT_EQ(error_of(snapshot_for_export(library_, "other", 1)), "Export revision is no longer current.");
}

}  // namespace
}  // namespace pelorin
