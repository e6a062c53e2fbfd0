/*
 * Shared support for the export and command runner tests: recording event and dialog doubles, a
 * fixture that builds a project with attachments in a temporary library, and helpers that run
 * programs and read zip archives. ExportTest opens the library in its constructor. open_project
 * must run before stored_file or snapshot, because it sets the session and revision they pass to
 * snapshot_for_export. run_with_script turns a script file into the command's standard input and
 * returns the combined output lines through run_program. The zip helpers open each archive
 * read-only and discard the handle before returning.
 */
#include "export_fixture.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <sstream>
#include <stdexcept>

#include "store/project_dir.h"

namespace pelorin::testing {

namespace fs = std::filesystem;
using nlohmann::json;

// json::parse throws on a payload that is not JSON. The event is stored under the lock, and
// on_emit runs after the lock is released, so a callback may call sent() without deadlocking on
// the non-recursive mutex.
void RecordingEvents::emit(std::string name, std::string payload_json) {
  SentEvent event{std::move(name), json::parse(payload_json)};
  {
    std::lock_guard<std::mutex> lock(mutex_);
    sent_.push_back(event);
  }
  if (on_emit) on_emit(event);
}

// Answers a copy taken under the lock, so a caller can read it while other threads keep emitting.
std::vector<SentEvent> RecordingEvents::sent() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return sent_;
}

// Records the title and runs while_open, so a test can act while the dialog counts as open, then
// answers the preset folder.
std::optional<fs::path> AnsweringDialogs::pick_folder(std::string title) {
  titles.push_back(std::move(title));
  if (while_open) while_open();
  return folder;
}

std::optional<fs::path> AnsweringDialogs::save_file(std::string title, std::string suggested,
                                                    FileFilter file_filter) {
  titles.push_back(std::move(title));
  suggested_name = std::move(suggested);
  filter = std::move(file_filter);
  if (while_open) while_open();
  return save_target;
}

ExportTest::ExportTest() {
  Result<ProjectLibrary> opened = open_project_library(root_);
  // A library that fails to open stops the fixture with the library's own error text.
  if (!opened) throw std::runtime_error(opened.error());
  library_ = std::make_shared<Poisonable<ProjectLibrary>>(std::move(*opened));
  fs::create_directories(out_);
}

// Each attachment becomes an entry named after the file name of its path and is listed on the
// first node. The project is written first, then the bytes go to the stored paths that
// write_project reported, and last the project is loaded to get the session, revision and graph.
void ExportTest::open_project(const std::vector<TestAttachment>& attachments, const json& title) {
  json graph = small_graph("graph-export-test");
  graph["graph"]["title"] = title;
  for (const TestAttachment& attachment : attachments) {
    json entry = {{"id", attachment.id}, {"path", attachment.path}, {"name", fs::path(attachment.path).filename().string()},
                  {"mime", attachment.mime}, {"source", "test"}};
    if (attachment.transcript_id) entry["transcriptId"] = *attachment.transcript_id;
    graph["attachments"].push_back(entry);
    graph["nodes"][0]["attachmentIds"].push_back(attachment.id);
  }
  const Record record = write_project(root_, graph);
  const fs::path project = project_dir_path(root_, "graph-export-test");
  for (const TestAttachment& attachment : attachments) {
    const fs::path stored = project / record.files.at(attachment.id);
    write_text(stored, attachment.bytes);
    // resize_file extends the file to sparse_size with zero bytes that the test never writes
    // itself.
    if (attachment.sparse_size) fs::resize_file(stored, *attachment.sparse_size);
  }
  auto guard = library_->lock();
  Result<ProjectPayload> payload = load_project(**guard, "graph-export-test");
  if (!payload) throw std::runtime_error(payload.error());
  session_ = payload->session;
  revision_ = payload->revision;
  graph_ = payload->graph;
}

fs::path ExportTest::stored_file(const std::string& attachment_id) const {
  // Goes through snapshot, so it throws whenever snapshot_for_export refuses the fixture's session
  // or revision; files.at throws for an unknown id.
  const ExportSnapshot taken = snapshot();
  return taken.project_folder / taken.files.at(attachment_id);
}

ExportSnapshot ExportTest::snapshot() const {
  auto guard = library_->lock();
  Result<ExportSnapshot> taken = snapshot_for_export(**guard, session_, revision_);
  if (!taken) throw std::runtime_error(taken.error());
  return std::move(*taken);
}

std::vector<std::string> entry_names(const fs::path& folder) {
  std::vector<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  // Sorted so that comparisons do not depend on directory iteration order.
  std::sort(names.begin(), names.end());
  return names;
}

int run_program(const std::vector<std::string>& arguments, std::string* output) {
  std::string command;
  for (const std::string& argument : arguments) {
    // Each argument is wrapped in single quotes, and each quote inside becomes '\'' (close,
    // escaped quote, reopen), so it's turns into 'it'\''s'.
    std::string quoted = "'";
    for (char c : argument) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    command += quoted + "' ";
  }
  command += "2>&1";
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) throw std::runtime_error("popen failed");
  std::array<char, 4096> chunk{};
  std::string text;
  while (std::size_t count = std::fread(chunk.data(), 1, chunk.size(), pipe)) text.append(chunk.data(), count);
  // pclose runs only after all output has been read; it waits for the child and answers its wait
  // status.
  const int status = ::pclose(pipe);
  if (output != nullptr) *output = text;
  // Answers the exit code when the program exited normally, otherwise -1.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::vector<std::string> run_with_script(const std::vector<std::string>& command, const fs::path& folder,
                                         const std::string& script) {
  const fs::path input = folder / "script";
  write_text(input, script);
  // The literal sh after the script fills $0, so "$@" is exactly the command; exec replaces the
  // shell once standard input comes from the script file.
  std::vector<std::string> sh = {"sh", "-c", "exec < '" + input.string() + "'; exec \"$@\"", "sh"};
  sh.insert(sh.end(), command.begin(), command.end());
  std::string output;
  // A nonzero exit fails the test, but the lines are still returned.
  EXPECT_EQ(run_program(sh, &output), 0) << output;
  std::vector<std::string> lines;
  std::istringstream stream(output);
  for (std::string line; std::getline(stream, line);) lines.push_back(line);
  return lines;
}

}  // namespace pelorin::testing

#include <zip.h>

#include <ctime>
#include <fstream>

namespace pelorin::testing {

namespace {

zip_t* open_zip(const fs::path& archive) {
  int error = 0;
  // ZIP_CHECKCONS asks libzip for consistency checks on open; a failure throws with libzip's error
  // code.
  zip_t* zip = zip_open(archive.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
  if (zip == nullptr) throw std::runtime_error("libzip cannot open the archive: error " + std::to_string(error));
  return zip;
}

}  // namespace

std::vector<ZipEntryInfo> zip_entries(const fs::path& archive) {
  zip_t* zip = open_zip(archive);
  std::vector<ZipEntryInfo> entries;
  for (zip_int64_t i = 0; i < zip_get_num_entries(zip, 0); ++i) {
    zip_stat_t stat;
    zip_stat_index(zip, static_cast<zip_uint64_t>(i), 0, &stat);
    entries.push_back({stat.name, stat.comp_method, stat.size, static_cast<std::int64_t>(stat.mtime)});
  }
  zip_discard(zip);
  return entries;
}

std::string zip_entry_bytes(const fs::path& archive, const std::string& name) {
  zip_t* zip = open_zip(archive);
  zip_file_t* file = zip_fopen(zip, name.c_str(), 0);
  std::string bytes;
  std::array<char, 65536> chunk{};
  // An entry that cannot be opened leaves file null, so the loop is skipped and an empty string is
  // answered; reading stops at the end of the entry or on a read error.
  while (file != nullptr) {
    const zip_int64_t count = zip_fread(file, chunk.data(), chunk.size());
    if (count <= 0) break;
    bytes.append(chunk.data(), static_cast<std::size_t>(count));
  }
  if (file != nullptr) zip_fclose(file);
  zip_discard(zip);
  return bytes;
}

std::int64_t zip_epoch_time() {
  std::tm time{};
  // tm_year counts years since 1900 and tm_mon stays 0; tm_isdst -1 lets mktime work out daylight
  // saving for local time.
  time.tm_year = 80;
  time.tm_mday = 1;
  time.tm_isdst = -1;
  return static_cast<std::int64_t>(std::mktime(&time));
}

bool local_header_has_zip64(const fs::path& archive, std::uint64_t offset) {
  std::ifstream in(archive, std::ios::binary);
  in.seekg(static_cast<std::streamoff>(offset));
  std::array<unsigned char, 30> header{};
  in.read(reinterpret_cast<char*>(header.data()), header.size());
  // The first four bytes must be P, K, 3, 4, the local header signature; any other bytes, or a
  // short read, throw.
  if (!in || header[0] != 'P' || header[1] != 'K' || header[2] != 3 || header[3] != 4) {
    throw std::runtime_error("no local header at that offset");
  }
  // Bytes 22 to 25 hold the little-endian uncompressed size, and all 0xFF marks it as moved to a
  // ZIP64 extra field. An extra field of 20 bytes is a 4-byte field header plus two 8-byte sizes.
  const bool size_marker = header[22] == 0xFF && header[23] == 0xFF && header[24] == 0xFF && header[25] == 0xFF;
  const unsigned extra_length = header[28] | (header[29] << 8);
  return size_marker && extra_length == 20;
}

}  // namespace pelorin::testing
