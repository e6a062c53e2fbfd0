// The presentation export end to end through its blocking body, on real
// files: the ZIP's entries, its read-back, the events, the target that stays
// untouched on failure, and the transcripts the page carries.
#include <gtest/gtest.h>

#include <fstream>
#include <utility>
#include <nlohmann/json.hpp>

#include "export/export_presentation.h"
#include "export/presentation_zip.h"
#include "../store/failing_flush.h"
#include "export_fixture.h"

namespace pelorin::testing {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// A minimal page with both placeholders and the data script, so a test can cut the JSON back out
// between the data script's opening tag and the next closing script tag.
constexpr std::string_view kTemplate =
    "<!doctype html><title>__PRESENTATION_TITLE__</title>"
    "<script id=\"presentation-data\" type=\"application/json\">__PRESENTATION_DATA__</script>"
    "<script id=\"viewer-code\"></script>\n";

class PresentationExport : public ExportTest {
 protected:
  // Everything but the name comes from the fixture, so each test arranges dialogs, events and the
  // cancel flag before calling.
  Result<bool> export_as(std::string_view name) {
    return export_presentation_blocking(library_, dialogs_, events_, session_, revision_, name, cancel_, kTemplate);
  }
  // Every recorded event is expected to be a presentation progress event, so a stray event of any
  // other name fails the test.
  std::vector<json> progress_payloads() const {
    std::vector<json> payloads;
    for (const SentEvent& event : events_.sent()) {
      EXPECT_EQ(event.name, "presentation-export-progress");
      payloads.push_back(event.payload);
    }
    return payloads;
  }
  // Runs `act` when the event whose file is `file` is sent.
  void at_event(const std::string& file, std::function<void()> act) {
    // `file` and `act` are captured by value so the hook outlives this call; it fires for every
    // event with that file, not only the first one.
    events_.on_emit = [file, act](const SentEvent& event) {
      if (event.payload["file"] == file) act();
    };
  }

  fs::path target_ = out_ / "Case - Presentation.zip";
};

TEST_F(PresentationExport, WritesTheEntriesInOrderStoredAndReadableByLibzipAndUnzip) {
  // 700 KiB copied in 256 KiB chunks gives three progress events: 256, 512 and 700 KiB of the
  // talk.
  const std::string talk(700 * 1024, 't');
  open_project({{"asset-talk", "assets/audio/talk.mp3", talk, "audio/mpeg"},
                {"asset-empty", "assets/files/empty.bin", ""}},
               "Q&A <plan>");
  dialogs_.save_target = target_;
  // error_of answers no text when the export succeeded.
  ASSERT_EQ(error_of(export_as("Case - Presentation")), std::nullopt);
  EXPECT_EQ(dialogs_.titles, std::vector<std::string>{"Export presentation ZIP"});
  EXPECT_EQ(dialogs_.suggested_name, "Case - Presentation.zip");
  EXPECT_EQ(dialogs_.filter.name, "Presentation ZIP");

  // The root folder, the assets folder and the page come first, then the attachments in project
  // order; every entry is stored (method 0) and dated at the MS-DOS epoch.
  const std::vector<ZipEntryInfo> entries = zip_entries(target_);
  const std::vector<std::string> expected = {"Case - Presentation/", "Case - Presentation/assets/",
                                             "Case - Presentation/Case - Presentation.html",
                                             "Case - Presentation/assets/audio/talk.mp3",
                                             "Case - Presentation/assets/files/empty.bin"};
  ASSERT_EQ(entries.size(), expected.size());
  for (std::size_t i = 0; i < entries.size(); ++i) {
    EXPECT_EQ(entries[i].name, expected[i]);
    EXPECT_EQ(entries[i].method, 0);
    EXPECT_EQ(entries[i].mtime, zip_epoch_time());
  }
  EXPECT_EQ(zip_entry_bytes(target_, expected[3]), talk);
  const std::string page = zip_entry_bytes(target_, expected[2]);
  EXPECT_NE(page.find("<title>Q&amp;A &lt;plan&gt;</title>"), std::string::npos);
  std::string output;
  // unzip reads the archive as a second, independent reader; its output is shown when the test
  // fails.
  EXPECT_EQ(run_program({"unzip", "-t", target_.string()}, &output), 0) << output;
  // No temporary file may be left next to the target after success.
  EXPECT_EQ(temp_file_names(out_), std::vector<std::string>{});

  const std::vector<json> payloads = progress_payloads();
  ASSERT_EQ(payloads.size(), 3u + 2u) << "three chunks of the talk, then the two phases";
  // The page is written before any attachment, so every count includes its length.
  const std::uint64_t total = page.size() + talk.size();
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(payloads[i]["file"], expected[3]);
    // With a page of P bytes the three chunks report P + 262144, P + 524288 and P + 716800, the
    // last capped at the talk's size.
    EXPECT_EQ(payloads[i]["completed"], page.size() + std::min<std::size_t>((i + 1) * 256 * 1024, talk.size()));
  }
  // Both sides are parsed and dumped again, so this compares values and ignores the key order of
  // the sent text.
  EXPECT_EQ(payloads[3].dump(), json::parse(R"({"completed":)" + std::to_string(total) + R"(,"total":)" +
                                            std::to_string(total) +
                                            R"(,"file":"Verifying ZIP checksums…","finishing":true,"committing":false})")
                                    .dump());
  EXPECT_EQ(payloads[4]["file"], "Publishing verified ZIP\u2026");
  EXPECT_EQ(payloads[4]["committing"], true);
}

TEST_F(PresentationExport, WithoutAttachmentsThreeEntriesAndOnlyThePhaseEvents) {
  open_project({});
  dialogs_.save_target = target_;
  ASSERT_EQ(error_of(export_as("Case")), std::nullopt);
  // With no attachments only the root folder, the assets folder and the page remain.
  EXPECT_EQ(zip_entries(target_).size(), 3u);
  const std::vector<json> payloads = progress_payloads();
  ASSERT_EQ(payloads.size(), 2u);
  // The third entry is the page, whose length is then the whole total.
  const std::uint64_t page_length = zip_entries(target_)[2].size;
  for (const json& payload : payloads) {
    EXPECT_EQ(payload["completed"], page_length);
    EXPECT_EQ(payload["total"], page_length);
  }
}

TEST_F(PresentationExport, DismissedDialogAnswersFalseAndWritesNothing) {
  open_project({{"asset-a", "assets/a.bin", "abc"}});
  // The Result holds no error; its value false marks the dismissed dialog, whose target is unset
  // here.
  ASSERT_TRUE(export_as("Case"));
  EXPECT_FALSE(*export_as("Case"));
  EXPECT_TRUE(entry_names(out_).empty());
  // A dismissed dialog sends no progress events at all.
  EXPECT_TRUE(events_.sent().empty());
}

TEST_F(PresentationExport, FailuresAndCancellationLeaveTheFormerTargetAndNoTemporaryFile) {
  open_project({{"asset-a", "assets/a.bin", std::string(300 * 1024, 'a')}});
  dialogs_.save_target = target_;
  // Every case below must leave this text in place, whether it fails or is cancelled.
  write_text(target_, "the former archive");

  const struct {
    const char* label;
    std::function<void()> arrange;
    std::string expected;
  } cases[] = {
      {"invalid name", [] {}, "Invalid presentation name."},
      {"cancel while the save dialog is open", [this] { dialogs_.while_open = [this] { cancel_ = true; }; },
       "Export cancelled."},
      {"cancel while copying",
       [this] { at_event("Case/assets/a.bin", [this] { cancel_ = true; }); },
       "Export cancelled."},
      {"cancel during the verification", [this] { at_event("Verifying ZIP checksums\u2026", [this] { cancel_ = true; }); },
       "Export cancelled."},
      {"stored file grew after listing",
       [this] {
         // `grown` is kept in the mutable lambda so the stored file grows by four bytes on the
         // first chunk event only, after its size was listed.
         at_event("Case/assets/a.bin", [this, grown = false]() mutable {
           if (!std::exchange(grown, true)) std::ofstream(stored_file("asset-a"), std::ios::app) << "more";
         });
       },
       "Attachment changed during export: Case/assets/a.bin"},
      {"corrupted data byte",
       [this] {
         // The byte is changed in the temporary archive while verification runs, so the read-back
         // must catch it.
         at_event("Verifying ZIP checksums\u2026", [this] {
           const std::vector<std::string> temps = temp_file_names(out_);
           ASSERT_EQ(temps.size(), 1u);
           std::fstream archive(out_ / temps[0], std::ios::in | std::ios::out | std::ios::binary);
           archive.seekp(-300, std::ios::end);  // inside the last entry's data, before the central directory
           archive.put('X');
         });
       },
       "Invalid checksum"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // The flag and both hooks are reset before each case so no arrangement carries over into the
    // next.
    cancel_ = false;
    dialogs_.while_open = nullptr;
    events_.on_emit = nullptr;
    c.arrange();
    // Only the invalid-name case uses a colon, which the name rule refuses.
    const std::string name = std::string(c.label) == "invalid name" ? "Case:" : "Case";
    EXPECT_EQ(error_of(export_as(name)), c.expected);
    EXPECT_EQ(read_text(target_), "the former archive");
    EXPECT_EQ(temp_file_names(out_), std::vector<std::string>{});
  }
}

TEST_F(PresentationExport, RefusalsBeforeTheDialogShowNoDialog) {
  open_project({{"asset-a", "assets/a.bin", "abc"}});
  // A revision other than the open one is refused before any dialog is shown.
  EXPECT_EQ(error_of(export_presentation_blocking(library_, dialogs_, events_, session_, revision_ + 1, "Case",
                                                  cancel_, kTemplate)),
            "Export revision is no longer current.");
  // With the stored file gone, the error appears only after the save dialog was answered.
  fs::remove(stored_file("asset-a"));
  dialogs_.save_target = target_;
  // The text is the operating system's message for a missing file.
  EXPECT_EQ(error_of(export_as("Case")), "No such file or directory (os error 2)");
  EXPECT_EQ(dialogs_.titles.size(), 1u) << "the missing file is found once a target is chosen";
  EXPECT_EQ(temp_file_names(out_), std::vector<std::string>{});
}

TEST_F(PresentationExport, MissingFilesEntryFailsBeforeAnythingIsWritten) {
  open_project({{"asset-a", "assets/a.bin", "abc"}});
  ExportSnapshot snapshot = this->snapshot();
  // A snapshot with no committed files lacks the attachment's entry, which is refused before any
  // file is opened.
  snapshot.files.clear();
  EXPECT_EQ(error_of(write_presentation_zip(target_, snapshot, "Case", "page", cancel_, events_)),
            "Missing committed attachment.");
  EXPECT_TRUE(entry_names(out_).empty());
}

TEST_F(PresentationExport, TargetWithoutAFolderIsRefused) {
  open_project({});
  // A bare file name has no parent folder to write the temporary file into.
  EXPECT_EQ(error_of(write_presentation_zip("archive.zip", snapshot(), "Case", "page", cancel_, events_)),
            "Missing output folder.");
}

TEST_F(PresentationExport, PageOfMoreThan64MiBIsRefused) {
  open_project({});
  // Exactly 64 MiB, 67108864 bytes, is accepted; one byte more is refused.
  const std::string exactly(64u * 1024 * 1024, 'p');
  EXPECT_EQ(error_of(write_presentation_zip(target_, snapshot(), "Case", exactly + "p", cancel_, events_)),
            "Presentation metadata is too large.");
  EXPECT_EQ(error_of(write_presentation_zip(target_, snapshot(), "Case", exactly, cancel_, events_)), std::nullopt);
}

TEST_F(PresentationExport, AFailedFolderFlushAfterTheFinalMoveAnswersSuccess) {
  open_project({{"asset-a", "assets/a.bin", "abc"}});
  FailingFlushAfterMove failing;
  // The flush of the folder after the final move fails once, yet the export answers success.
  EXPECT_EQ(error_of(write_presentation_zip(target_, snapshot(), "Case", "page", cancel_, events_)), std::nullopt);
  EXPECT_EQ(failing.calls(), 1);
  // The archive is complete: root folder, assets folder, page and the one attachment.
  EXPECT_EQ(zip_entries(target_).size(), 4u);
}

TEST_F(PresentationExport, SecondExportReplacesTheFirstOnlyOnceVerified) {
  open_project({{"asset-a", "assets/a.bin", "first bytes"}});
  dialogs_.save_target = target_;
  ASSERT_TRUE(export_as("Case"));
  const std::string first = read_text(target_);
  // Cancelling during verification of the second export must keep the first archive byte for byte.
  at_event("Verifying ZIP checksums\u2026", [this] { cancel_ = true; });
  EXPECT_EQ(error_of(export_as("Case")), "Export cancelled.");
  EXPECT_EQ(read_text(target_), first);
  events_.on_emit = nullptr;
  cancel_ = false;
  ASSERT_TRUE(export_as("Other"));
  // An export that runs to the end replaces the archive, now rooted under the new name.
  EXPECT_EQ(zip_entries(target_)[0].name, "Other/");
}

TEST_F(PresentationExport, PageCarriesEachTranscriptOnce) {
  const std::string transcript = R"({"format":"aurelite.audio-transcript","version":1,"words":[]})";
  // Two audio attachments point to the same transcript attachment.
  open_project({{"asset-t", "assets/transcripts/t.json", transcript, "application/json"},
                {"asset-a1", "assets/audio/a1.mp3", "a1", "audio/mpeg", "asset-t"},
                {"asset-a2", "assets/audio/a2.mp3", "a2", "audio/mpeg", "asset-t"}});
  dialogs_.save_target = target_;
  ASSERT_TRUE(export_as("Case"));
  const std::string page = zip_entry_bytes(target_, "Case/Case.html");
  const std::string open = "type=\"application/json\">";
  // The page's JSON is cut out from after the data script's opening tag to the next closing script
  // tag.
  const std::size_t start = page.find(open) + open.size();
  const json data = json::parse(page.substr(start, page.find("</script>", start) - start));
  // The transcript appears once, under its attachment's id, and the graph reaches the page
  // unchanged.
  EXPECT_EQ(data["transcripts"], (json{{"asset-t", json::parse(transcript)}}));
  EXPECT_EQ(data["graph"], graph_);
}

// The page frames an attachment given as a PDF; a browser takes the file's
// kind from its name and bytes, so only a real PDF under a ".pdf" name may
// keep that type in the page.
TEST_F(PresentationExport, OnlyARealPdfUnderAPdfNameIsGivenToThePageAsAPdf) {
  struct Case {
    TestAttachment attachment;
    std::string shown_mime;
  };
  const std::string pdf = "application/pdf";
  const std::string unpreviewed = "application/octet-stream";
  // With 1019 newlines the header starts at byte 1019 and fits inside the first KiB; one more
  // newline pushes its fifth byte to offset 1024, outside it. A declared PDF type is kept only for
  // the first three cases.
  const std::vector<Case> cases = {
      {{"real", "assets/d/report.pdf", "%PDF-1.4\n%\xE2\xE3\n1 0 obj", pdf}, pdf},
      {{"upper", "assets/d/SCAN.PDF", "%PDF-1.7", pdf}, pdf},
      {{"late-header", "assets/d/late.pdf", std::string(1019, '\n') + "%PDF-1.4", pdf}, pdf},
      {{"beyond-first-kib", "assets/d/beyond.pdf", std::string(1020, '\n') + "%PDF-1.4", pdf}, unpreviewed},
      {{"html-named-pdf", "assets/d/page.pdf", "<html><script>parent.ran = true</script>", pdf}, unpreviewed},
      {{"empty", "assets/d/empty.pdf", "", pdf}, unpreviewed},
      {{"pdf-named-html", "assets/d/page.html", "%PDF-1.4<script>parent.ran = true</script>", pdf}, unpreviewed},
      {{"page", "assets/d/other.html", "<html></html>", "text/html"}, "text/html"},
  };
  std::vector<TestAttachment> attachments;
  // Attachments enter the project in case order, so index i of the graph's attachments is case i.
  for (const Case& c : cases) attachments.push_back(c.attachment);
  open_project(attachments);
  dialogs_.save_target = target_;
  ASSERT_TRUE(export_as("Case"));

  const std::string page = zip_entry_bytes(target_, "Case/Case.html");
  const std::string open = "type=\"application/json\">";
  const std::size_t start = page.find(open) + open.size();
  const json shown = json::parse(page.substr(start, page.find("</script>", start) - start))["graph"];
  json expected = graph_;
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].attachment.id);
    EXPECT_EQ(shown["attachments"][i]["mime"], cases[i].shown_mime);
    expected["attachments"][i]["mime"] = cases[i].shown_mime;
    // Only the type shown in the page changes; the archived bytes stay those of the stored file.
    EXPECT_EQ(zip_entry_bytes(target_, "Case/" + cases[i].attachment.path), cases[i].attachment.bytes);
  }
  // Apart from the rewritten types, the page's graph equals the project's graph.
  EXPECT_EQ(shown, expected);
}

TEST_F(PresentationExport, TranscriptsBeyond16MiBAreRefusedBeforeTheDialog) {
  // Exactly 16 MiB of compact text passes the running sum and then fails
  // with its key and braces counted.
  const std::string exactly = "\"" + std::string(16u * 1024 * 1024 - 2, 'w') + "\"";
  open_project({{"asset-t", "assets/t.json", exactly, "application/json"},
                {"asset-a", "assets/a.mp3", "a", "audio/mpeg", "asset-t"}});
  dialogs_.save_target = target_;
  EXPECT_EQ(error_of(export_as("Case")), "Transcript playback data exceeds the 16 MiB limit.");
  // No dialog title was recorded, so the refusal came before the save dialog.
  EXPECT_TRUE(dialogs_.titles.empty());
}

}  // namespace
}  // namespace pelorin::testing
