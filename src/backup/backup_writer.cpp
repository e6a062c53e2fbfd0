/*
 * Builds an editable backup inside a fresh temporary folder. Attachments are copied and hashed one
 * by one. They are then flushed on a background thread while the main thread writes the graph
 * under a pending name and re-reads every copy. Only after the flush, the graph check and a sync
 * of every attachment folder is the pending graph renamed to graph.json and the folder kept.
 * BackupEvents carries one running Progress through all of this, and a single CopyBuffer serves
 * every copy and every read-back.
 */
#include "backup/backup_writer.h"

#include <stdio.h>

#include <cerrno>
#include <chrono>
#include <future>
#include <set>
#include <string>
#include <vector>

#include "backup/backup_files.h"
#include "backup/backup_folder_name.h"
#include "export/cancel_point.h"
#include "export/export_progress.h"
#include "export/listed_attachments.h"
#include "store/atomic_write.h"
#include "store/io_error.h"
#include "store/json_equal.h"
#include "store/json_read.h"
#include "store/json_text.h"
#include "store/new_file.h"
#include "store/temp_path.h"
#include "validation/validate_graph.h"

namespace pelorin {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr Clock::duration kEventInterval = std::chrono::milliseconds(100);

// The progress of one backup and the clock that limits its timed events.
class BackupEvents {
 public:
  // Completed starts at 0 and rises toward the total: the graph text plus the listed attachment
  // sizes.
  BackupEvents(EventSink& events, std::string_view job_id, std::uint64_t total)
      : events_(events), job_id_(job_id), progress_{0, total, "", false, false} {}

  void preparing() {
    // Starting the clock here makes the first timed chunk event wait a full interval after this
    // one.
    last_timed_ = Clock::now();
    send(kPreparingBackupText);
  }
  void copied_chunk(const std::string& path, std::uint64_t bytes) {
    progress_.completed += bytes;
    // Bytes are always counted; only the event is throttled, and the clock restarts after each
    // event sent.
    if (Clock::now() - last_timed_ < kEventInterval) return;
    send(path);
    last_timed_ = Clock::now();
  }
  void copied_file(const std::string& path) { send(path); }
  void wrote_graph(std::uint64_t bytes) { progress_.completed += bytes; }
  void verifying(const std::string& path) { send(path, true); }
  void finishing() { send(kFinishingBackupText, false, true); }

 private:
  // Every send sets both flags, so a flag from an earlier event never carries over.
  void send(std::string file, bool finishing = false, bool committing = false) {
    progress_.file = std::move(file);
    progress_.finishing = finishing;
    progress_.committing = committing;
    emit_backup_progress(events_, job_id_, progress_);
  }

  EventSink& events_;
  // A view: the caller's job id must outlive this object.
  std::string_view job_id_;
  Progress progress_;
  Clock::time_point last_timed_;
};

Result<fs::path> canonical_folder(const fs::path& folder) {
  std::error_code error;
  // Resolves links and fails when the folder does not exist, so the answered path lies under the
  // canonical form.
  fs::path canonical = fs::canonical(folder, error);
  if (error) return failure(io_error_text(error));
  return canonical;
}

Result<std::vector<CopiedAttachment>> copy_all(const std::vector<ListedAttachment>& listed, const fs::path& folder,
                                               CopyBuffer& buffer, const std::atomic<bool>& cancel,
                                               BackupEvents& events) {
  std::vector<CopiedAttachment> copied;
  for (const ListedAttachment& attachment : listed) {
    // Cancellation is checked here between files, and inside each file by read_chunks.
    if (Status open = check_backup_cancelled(cancel); !open) return failure(open.error());
    Result<CopiedAttachment> copy = copy_into_backup(attachment, folder, buffer, cancel, [&](std::string_view chunk) {
      events.copied_chunk(attachment.path, chunk.size());
      return success();
    });
    if (!copy) return failure(copy.error());
    events.copied_file(attachment.path);
    copied.push_back(std::move(*copy));
  }
  return copied;
}

// The copies reach the disk while they are verified: verification reads
// them back from memory, so the two overlap instead of adding up. Everything
// is on disk before graph.json makes the backup count.
std::future<Status> flush_all_in_background(const std::vector<CopiedAttachment>& copied, const fs::path& folder) {
  // The lambda holds `copied` by reference. The future from std::async blocks in its destructor,
  // and the caller declares it after `copied` and the temporary folder, so any early return waits
  // for the thread before either goes. The first failed flush ends the loop.
  return std::async(std::launch::async, [&copied, folder] {
    for (const CopiedAttachment& copy : copied) {
      if (Status flushed = flush_backup_copy(copy, folder); !flushed) return flushed;
    }
    return success();
  });
}

Status verify_all(const std::vector<CopiedAttachment>& copied, const fs::path& folder, CopyBuffer& buffer,
                  const std::atomic<bool>& cancel, BackupEvents& events) {
  for (const CopiedAttachment& copy : copied) {
    events.verifying(copy.path);
    if (Status verified = verify_backup_copy(copy, folder, buffer, cancel); !verified) return verified;
  }
  return success();
}

Status verify_pending_graph(const fs::path& pending, const nlohmann::json& graph) {
  Result<nlohmann::json> read = read_json_limited(pending, kJsonFileLimit);
  if (!read) return failure(read.error());
  if (!json_strictly_equal(*read, graph)) return failure("Backup graph verification failed.");
  return success();
}

// Every folder that holds a copied file, below the backup folder, so their
// entries are on disk before graph.json makes the backup count.
Status sync_attachment_folders(const fs::path& folder, const std::vector<CopiedAttachment>& copied) {
  // The assets folder is synced even when there are no attachments. For a copy at assets/a/b.png
  // the walk adds the backup's assets/a and assets, then stops at the backup folder; the set drops
  // repeats.
  std::set<fs::path> folders{folder / "assets"};
  for (const CopiedAttachment& copy : copied) {
    for (fs::path parent = (folder / copy.path).parent_path(); parent != folder; parent = parent.parent_path()) {
      folders.insert(parent);
    }
  }
  for (const fs::path& each : folders) {
    if (Status synced = sync_directory(each); !synced) return synced;
  }
  return success();
}

Status publish_graph(const fs::path& folder) {
  // This rename gives the folder its graph.json, and with it an importable backup.
  if (::rename((folder / kPendingGraphName).c_str(), (folder / "graph.json").c_str()) != 0) {
    return failure(io_error_text(errno));
  }
  return success();
}

}  // namespace

Result<fs::path> write_editable_backup(const fs::path& chosen_folder, const ExportSnapshot& snapshot,
                                       const std::atomic<bool>& cancel, EventSink& events, std::string_view job_id) {
  if (std::optional<std::string> invalid = validate_graph(snapshot.graph)) return failure(*invalid);
  if (Status open = check_backup_cancelled(cancel); !open) return failure(open.error());
  Result<fs::path> chosen = canonical_folder(chosen_folder);
  if (!chosen) return failure(chosen.error());
  Result<TempPath> folder = create_temp_dir(*chosen, backup_folder_prefix(snapshot.graph));
  if (!folder) return failure(error_at_path(folder.error(), *chosen));
  const fs::path& backup = folder->path();
  if (Status created = create_folders(backup / "assets"); !created) return failure(created.error());

  // Serialized once, so the bytes counted in the total are the same bytes that are written.
  const std::string graph_text = compact_json(snapshot.graph);
  Result<std::vector<ListedAttachment>> listed = list_snapshot_attachments(snapshot);
  if (!listed) return failure(listed.error());
  const std::optional<std::uint64_t> total = add_listed_sizes(graph_text.size(), *listed);
  // When add_listed_sizes gives no total, the backup is answered as too large.
  if (!total) return failure("Backup is too large.");

  CopyBuffer buffer = alloc_copy_buffer();
  BackupEvents progress(events, job_id, *total);
  progress.preparing();
  Result<std::vector<CopiedAttachment>> copied = copy_all(*listed, backup, buffer, cancel, progress);
  if (!copied) return failure(copied.error());
  // Waited for on every path out, before the unfinished folder is removed.
  std::future<Status> flushed = flush_all_in_background(*copied, backup);
  // Written under the pending name, so the folder still holds no graph.json while the checks run.
  if (Status written = write_new_file(backup / kPendingGraphName, graph_text); !written) {
    return failure(written.error());
  }
  progress.wrote_graph(graph_text.size());

  // Verification runs while the background flush is still going; a verification failure returns
  // before the flush result is read.
  if (Status verified = verify_all(*copied, backup, buffer, cancel, progress); !verified) {
    return failure(verified.error());
  }
  if (Status done = flushed.get(); !done) return failure(done.error());
  if (Status verified = verify_pending_graph(backup / kPendingGraphName, snapshot.graph); !verified) {
    return failure(verified.error());
  }
  if (Status synced = sync_attachment_folders(backup, *copied); !synced) return failure(synced.error());
  // Cancellation is checked on each side of the finishing event, the second time immediately
  // before the rename.
  if (Status open = check_backup_cancelled(cancel); !open) return failure(open.error());
  progress.finishing();
  if (Status open = check_backup_cancelled(cancel); !open) return failure(open.error());
  if (Status published = publish_graph(backup); !published) return failure(published.error());

  // Complete from here on: kept whatever follows.
  folder->keep();
  // Both syncs come after the rename, and their results are not checked, because the backup
  // already counts as written.
  sync_directory_after_move(backup);
  sync_directory_after_move(*chosen);
  return backup;
}

}  // namespace pelorin
