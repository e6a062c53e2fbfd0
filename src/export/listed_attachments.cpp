#include "export/listed_attachments.h"

#include <sys/stat.h>

#include "store/graph_fields.h"
#include "store/lossy_text.h"
#include "store/path_query.h"
#include "store/resolve_inside.h"

namespace pelorin {
namespace {

Result<ListedAttachment> list_attachment(const ExportSnapshot& snapshot, const nlohmann::json& attachment) {
  Result<std::filesystem::path> source = stored_attachment_file(snapshot, string_member(attachment, "id"));
  if (!source) return failure(source.error());
  Result<struct stat> attributes = own_attributes(*source);
  if (!attributes) return failure(attributes.error());
  return ListedAttachment{string_member(attachment, "path"), std::move(*source),
                          static_cast<std::uint64_t>(attributes->st_size)};
}

}  // namespace

Result<std::filesystem::path> stored_attachment_file(const ExportSnapshot& snapshot, const std::string& id) {
  const auto stored = snapshot.files.find(id);
  if (stored == snapshot.files.end()) return failure("Missing committed attachment.");
  return resolve_inside(snapshot.project_folder, stored->second);
}

Result<std::vector<ListedAttachment>> list_snapshot_attachments(const ExportSnapshot& snapshot) {
  std::vector<ListedAttachment> listed;
  for (const nlohmann::json& attachment : attachments_of(snapshot.graph)) {
    Result<ListedAttachment> entry = list_attachment(snapshot, attachment);
    if (!entry) return failure(entry.error());
    listed.push_back(std::move(*entry));
  }
  return listed;
}

std::optional<std::uint64_t> add_listed_sizes(std::uint64_t total, const std::vector<ListedAttachment>& listed) {
  for (const ListedAttachment& attachment : listed) {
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
  return std::string(text) + " at path " + quoted;
}

}  // namespace pelorin
