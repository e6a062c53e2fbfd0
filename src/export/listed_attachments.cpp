/*
 * Resolves the graph's attachments to stored files under the project folder through the snapshot's
 * files map. Each file is opened once while listing to record its size. Later opens use
 * open_inside again with the recorded folder and stored path. The file also adds up sizes with an
 * overflow check and formats errors that name a path.
 */
#include "export/listed_attachments.h"

#include "store/graph_fields.h"
#include "store/lossy_text.h"
#include "store/resolve_inside.h"

namespace pelorin {
namespace {

Result<std::string> stored_path_of(const ExportSnapshot& snapshot, const std::string& id) {
  const auto stored = snapshot.files.find(id);
  if (stored == snapshot.files.end()) return failure("Missing committed attachment.");
  return stored->second;
}

Result<ListedAttachment> list_attachment(const ExportSnapshot& snapshot, const nlohmann::json& attachment) {
  Result<std::string> stored = stored_path_of(snapshot, string_member(attachment, "id"));
  if (!stored) return failure(stored.error());
  // The size starts at 0 and is filled in from the opened file only after the open succeeds.
  ListedAttachment listed{string_member(attachment, "path"), snapshot.project_folder, std::move(*stored), 0};
  Result<OpenRegularFile> file = open_listed_attachment(listed);
  if (!file) return failure(file.error());
  listed.size = file->size;
  return listed;
}

}  // namespace

Result<OpenRegularFile> open_stored_attachment(const ExportSnapshot& snapshot, const std::string& id) {
  Result<std::string> stored = stored_path_of(snapshot, id);
  if (!stored) return failure(stored.error());
  return open_inside(snapshot.project_folder, *stored);
}

Result<OpenRegularFile> open_listed_attachment(const ListedAttachment& attachment) {
  return open_inside(attachment.project_folder, attachment.stored);
}

Result<std::vector<ListedAttachment>> list_snapshot_attachments(const ExportSnapshot& snapshot) {
  std::vector<ListedAttachment> listed;
  // The first attachment that fails ends the listing, and no partial list is returned.
  for (const nlohmann::json& attachment : attachments_of(snapshot.graph)) {
    Result<ListedAttachment> entry = list_attachment(snapshot, attachment);
    if (!entry) return failure(entry.error());
    listed.push_back(std::move(*entry));
  }
  return listed;
}

std::optional<std::uint64_t> add_listed_sizes(std::uint64_t total, const std::vector<ListedAttachment>& listed) {
  for (const ListedAttachment& attachment : listed) {
    // For example, UINT64_MAX - 1 plus a size of 2 overflows, so nothing is answered.
    if (__builtin_add_overflow(total, attachment.size, &total)) return std::nullopt;
  }
  return total;
}

std::string error_at_path(std::string_view text, const std::filesystem::path& path) {
  std::string quoted = "\"";
  for (char c : display_path(path)) {
    if (c == '\\') quoted += '\\';
    quoted += c;
  }
  quoted += '"';
  // For example, the text "Cannot read" and a path C:\a give: Cannot read at path "C:\\a".
  return std::string(text) + " at path " + quoted;
}

}  // namespace pelorin
