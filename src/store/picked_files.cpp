// Copying files that the user picked into the open project.
#include <fcntl.h>

#include <cerrno>

#include "store/copy_file.h"
#include "store/io_error.h"
#include "store/lossy_text.h"
#include "store/mime_types.h"
#include "store/path_query.h"
#include "store/project_library.h"
#include "store/session_assets.h"
#include "store/uuid.h"

namespace pelorin {
namespace {

namespace fs = std::filesystem;

const char* const kNotRegular = "Select regular files, without symbolic links.";

std::string refused_pick(mode_t) { return kNotRegular; }

// Found without following a link as its last name, and judged again on
// that descriptor before it is opened for reading: a name swapped for a link
// or for another kind of file after the check on the path is refused as
// well, and the file copied is the file judged.
Result<OpenRegularFile> open_picked_file(const fs::path& path) {
  UniqueFd found(::open(path.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
  if (!found.valid()) return failure(io_error_text(errno));
  return regular_file_for_reading(std::move(found), refused_pick);
}

Result<std::string> picked_file_name(const fs::path& path) {
  const fs::path name = path.filename();
  if (name.empty() || name == "." || name == "..") return failure("Missing file name.");
  return lossy_utf8(name.native());
}

Result<AssetRecord> copy_picked_file(ProjectSession& session, const fs::path& path) {
  Result<struct stat> status = own_attributes(path);
  if (!status) return failure(status.error());
  // Judged before anything is opened: a FIFO, socket or device could block
  // the copy or never end, and a link could lead anywhere.
  if (!S_ISREG(status->st_mode)) return failure(kNotRegular);
  Result<OpenRegularFile> file = open_picked_file(path);
  if (!file) return failure(file.error());

  const std::string object = new_uuid_v4();
  const std::string stored = "objects/" + object;
  // Copied beside objects/, in the project folder whose temporary files
  // start-up sweeps, so that objects/ only ever holds complete files.
  Result<std::uint64_t> copied =
      copy_file_into_place(*file, session.project_folder, session.project_folder / stored);
  if (!copied) return failure(copied.error());

  const std::string mime = mime_type_for_path(path);
  Result<std::string> name = picked_file_name(path);
  if (!name) return failure(name.error());
  session.tokens.emplace(object, ManagedAttachment{stored, mime, *copied});
  return AssetRecord{object, session.id, "", std::move(*name), mime, *copied};
}

}  // namespace

Result<std::vector<AssetRecord>> copy_picked_attachments(ProjectLibrary& library, std::string_view session_id,
                                                         const std::vector<fs::path>& paths) {
  if (!is_open_session(library, session_id)) return failure("Project changed while selecting files.");
  std::vector<AssetRecord> assets;
  for (const fs::path& path : paths) {
    Result<AssetRecord> asset = copy_picked_file(*library.session, path);
    if (!asset) return failure(asset.error());
    library.directory->add_token(session_id, asset->token, library.session->tokens.at(asset->token));
    assets.push_back(std::move(*asset));
  }
  return assets;
}

}  // namespace pelorin
