/*
 * Chooses the project to reopen at start-up and keeps the built-in demonstration project in the
 * library. restore_last_project reads settings.json first, then re-creates the built-in folder
 * when it is absent, and only then picks the settings' project or, without settings.json, the
 * built-in one. A project counts as deleted while its folder holds deleted.json, and a deleted
 * project is never answered.
 */
#include "store/restore.h"

#include "demo/builtin_demo.h"
#include "store/graph_fields.h"
#include "store/json_read.h"
#include "store/path_query.h"
#include "store/project_dir.h"

namespace pelorin {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using ActiveProject = std::optional<std::string>;

Result<bool> is_deleted(const fs::path& root, std::string_view graph_id) {
  return path_exists(project_dir_path(root, graph_id) / "deleted.json");
}

// The project named by settings.json, none when the file cannot be examined
// at all or names a deleted project.
Result<ActiveProject> active_project(const fs::path& root) {
  const fs::path settings_path = root / "settings.json";
  struct stat status {};
  // Any stat failure, not only a missing file, answers no project; a file that exists but cannot
  // be read or parsed fails.
  if (::stat(settings_path.c_str(), &status) != 0) return ActiveProject();
  Result<json> settings = read_json_limited(settings_path, kJsonFileLimit);
  if (!settings) return failure(settings.error());
  // A document that is not an object, such as an array, is treated as lacking the key.
  const auto id = settings->is_object() ? settings->find("activeGraphId") : settings->end();
  if (id == settings->end() || !id->is_string()) return failure("Invalid active-project settings.");
  const std::string graph_id = id->get<std::string>();
  Result<bool> deleted = is_deleted(root, graph_id);
  if (!deleted) return failure(deleted.error());
  return *deleted ? ActiveProject() : ActiveProject(graph_id);
}

Status create_builtin_project(const fs::path& root) {
  Result<json> document = parse_json_text(builtin_example_json());
  if (!document) return failure(document.error());
  // The non-const operator[] inserts a null graph when it is absent, which is_object then refuses.
  if (!document->is_object() || !(*document)["graph"].is_object()) return failure("Invalid bundled example.");
  (*document)["graph"]["id"] = kBuiltinProjectId;
  const json& attachments = (*document)["attachments"];
  if (!attachments.is_array()) return failure("Invalid bundled example.");
  if (Status created = create_project_in_library(root, *document, builtin_references(attachments)); !created) {
    return failure(example_add_error(created.error()));
  }
  return success();
}

}  // namespace

std::string example_add_error(std::string_view message) {
  return "Could not add the Lakeshore example to saved graphs: " + std::string(message);
}

Result<std::optional<std::string>> restore_last_project(ProjectLibrary& library) {
  Result<ActiveProject> active = active_project(library.root);
  if (!active) return active;
  // This is needed apart from the answer above, which is also empty when settings.json is missing
  // or names a deleted project.
  Result<bool> had_settings = path_exists(library.root / "settings.json");
  if (!had_settings) return failure(had_settings.error());

  Result<bool> builtin_present = path_exists(project_dir_path(library.root, kBuiltinProjectId));
  if (!builtin_present) return failure(builtin_present.error());
  // A deleted built-in project keeps its folder with deleted.json in it, so it is not re-created
  // here.
  if (!*builtin_present) {
    if (Status created = create_builtin_project(library.root); !created) return failure(created.error());
  }

  if (*had_settings) return active;
  // First start: open the demonstration case, unless the user deleted it.
  Result<bool> builtin_deleted = is_deleted(library.root, kBuiltinProjectId);
  if (!builtin_deleted) return failure(builtin_deleted.error());
  return *builtin_deleted ? ActiveProject() : ActiveProject(std::string(kBuiltinProjectId));
}

}  // namespace pelorin
