/*
 * Lists root/projects entry by entry and turns each project folder into one JSON entry from
 * current.json, else previous.json, else an error entry, then sorts the entries newest first. OS
 * failures end the call; an unreadable revision only becomes an entry.
 */
#include "store/project_list.h"

#include <algorithm>
#include <system_error>

#include "store/graph_fields.h"
#include "store/io_error.h"
#include "store/path_query.h"

namespace pelorin {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

json readable_entry(const Record& record, bool from_previous) {
  const json& graph = graph_header_of(record.graph);
  return {{"id", string_member(graph, "id")},
          {"recovery", from_previous},
          {"title", string_member(graph, "title")},
          {"updatedAt", string_member(graph, "updatedAt")}};
}

json unreadable_entry(const std::string& current_error) {
  return {{"error", "No usable saved revision. Import an editable backup. " + current_error},
          {"id", nullptr},
          {"title", "Unavailable project"},
          {"updatedAt", ""}};
}

json project_entry(const fs::path& folder) {
  Result<Record> current = read_revision_file(folder, "current.json");
  if (current) return readable_entry(*current, false);
  Result<Record> previous = read_revision_file(folder, "previous.json");
  if (previous) return readable_entry(*previous, true);
  // Only current.json's error is shown, even though previous.json failed too.
  return unreadable_entry(current.error());
}

// Whether a listed entry is a project folder that is not marked deleted.
Result<bool> is_listed_project(const fs::directory_entry& entry) {
  if (entry.path().filename().native().starts_with('.')) return false;
  std::error_code error;
  // symlink_status does not follow a link, so a link to a folder is not a directory here and is
  // passed over.
  const fs::file_status status = entry.symlink_status(error);
  if (error) return failure(io_error_text(error));
  if (!fs::is_directory(status)) return false;
  Result<bool> deleted = path_exists(entry.path() / "deleted.json");
  // A deleted.json that cannot be examined fails the listing instead of hiding or showing the
  // project.
  if (!deleted) return deleted;
  return !*deleted;
}

}  // namespace

bool compare_updated_at_desc(const json& a, const json& b) {
  return string_member(a, "updatedAt") > string_member(b, "updatedAt");
}

Result<json> list_project_entries(const ProjectLibrary& library) {
  std::error_code error;
  fs::directory_iterator listing(library.root / "projects", error);
  json entries = json::array();
  // increment(error) sets error instead of throwing; the loop stops on it, and the check below
  // reports it.
  for (; !error && listing != fs::directory_iterator(); listing.increment(error)) {
    Result<bool> listed = is_listed_project(*listing);
    if (!listed) return failure(listed.error());
    if (*listed) entries.push_back(project_entry(listing->path()));
  }
  if (error) return failure(io_error_text(error));
  // Stable, so entries with equal updatedAt keep directory order; error entries carry "" and
  // therefore sort last.
  std::stable_sort(entries.begin(), entries.end(), compare_updated_at_desc);
  return entries;
}

}  // namespace pelorin
