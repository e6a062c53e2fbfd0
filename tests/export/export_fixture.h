#pragma once
// Exports on real temporary folders: a library with one open project whose
// stored files hold chosen bytes, dialogs answered by the test, and the
// events an export sends, recorded in order.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "../store/library_fixture.h"
#include "../store/temp_folder.h"
#include "common/poisonable.h"
#include "shell/dialogs.h"
#include "shell/event_sink.h"
#include "store/project_library.h"

namespace pelorin::testing {

struct SentEvent {
  std::string name;
  nlohmann::json payload;
};

class RecordingEvents : public EventSink {
 public:
  void emit(std::string name, std::string payload_json) override;
  std::vector<SentEvent> sent() const;
  // Called with each event after it was recorded, on the sending thread.
  std::function<void(const SentEvent&)> on_emit;

 private:
  mutable std::mutex mutex_;
  std::vector<SentEvent> sent_;
};

// Answers the folder picker and the save dialog with fixed paths (nothing:
// dismissed), calling `while_open` first as if the user took a while.
class AnsweringDialogs : public Dialogs {
 public:
  std::optional<std::filesystem::path> folder;
  std::optional<std::filesystem::path> save_target;
  std::function<void()> while_open;
  std::vector<std::string> titles;  // of the dialogs shown, in order
  std::string suggested_name;
  FileFilter filter;

  bool ask(std::string, std::string, std::string) override { return false; }
  void tell(std::string, std::string) override {}
  void notify(std::string, std::string) override {}
  std::vector<std::filesystem::path> pick_files(std::string) override { return {}; }
  std::optional<std::filesystem::path> pick_folder(std::string title) override;
  std::optional<std::filesystem::path> save_file(std::string title, std::string suggested,
                                                 FileFilter file_filter) override;
};

// One attachment of a test project: its id, document path, MIME type and
// the bytes of its stored file (or a sparse file of `sparse_size` bytes).
struct TestAttachment {
  TestAttachment(std::string id, std::string path, std::string bytes, std::string mime = "application/octet-stream",
                 std::optional<std::string> transcript_id = std::nullopt)
      : id(std::move(id)), path(std::move(path)), bytes(std::move(bytes)), mime(std::move(mime)),
        transcript_id(std::move(transcript_id)) {}

  std::string id;
  std::string path;
  std::string bytes;
  std::string mime;
  std::optional<std::string> transcript_id;
  std::optional<std::uint64_t> sparse_size;
};

// A stored file of `size` bytes that holds `head` and then a hole.
inline TestAttachment sparse_attachment(std::string id, std::string path, std::string head, std::uint64_t size) {
  TestAttachment attachment(std::move(id), std::move(path), std::move(head));
  attachment.sparse_size = size;
  return attachment;
}

class ExportTest : public ::testing::Test {
 protected:
  ExportTest();

  // Writes the project with these attachments and title and opens it.
  void open_project(const std::vector<TestAttachment>& attachments, const nlohmann::json& title = "Harbour case");
  // The stored file of an attachment of the open project.
  std::filesystem::path stored_file(const std::string& attachment_id) const;
  ExportSnapshot snapshot() const;

  TempFolder folder_;
  std::filesystem::path root_ = folder_ / "library";
  std::filesystem::path out_ = folder_ / "out";
  std::shared_ptr<Poisonable<ProjectLibrary>> library_;
  std::string session_;
  std::uint64_t revision_ = 0;
  nlohmann::json graph_;
  std::atomic<bool> cancel_{false};
  RecordingEvents events_;
  AnsweringDialogs dialogs_;
};

// Names of the entries in `folder`.
std::vector<std::string> entry_names(const std::filesystem::path& folder);

// Runs a program with arguments; answers its exit status and its output.
int run_program(const std::vector<std::string>& arguments, std::string* output = nullptr);

// Runs `command` (a program and its arguments) with `script`, written into
// `folder`, as its standard input; expects it to end with status 0 and
// answers its output lines.
std::vector<std::string> run_with_script(const std::vector<std::string>& command, const std::filesystem::path& folder,
                                         const std::string& script);

}  // namespace pelorin::testing

namespace pelorin::testing {

struct ZipEntryInfo {
  std::string name;
  std::uint16_t method = 0;
  std::uint64_t size = 0;
  std::int64_t mtime = 0;
};

// The entries of the archive in their order, as libzip reads it with its
// consistency checks; throws when it cannot be opened.
std::vector<ZipEntryInfo> zip_entries(const std::filesystem::path& archive);
// The bytes of the entry named `name`.
std::string zip_entry_bytes(const std::filesystem::path& archive, const std::string& name);
// 1980-01-01 00:00:00 as libzip turns an MS-DOS time into a time_t.
std::int64_t zip_epoch_time();
// Whether the local header at `offset` announces its sizes in a ZIP64 field.
bool local_header_has_zip64(const std::filesystem::path& archive, std::uint64_t offset);

}  // namespace pelorin::testing
