#pragma once
// The attachment files an export copies, listed once from its snapshot
// before any of them is read.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"
#include "store/project_library.h"
#include "store/regular_file.h"

namespace pelorin {

struct ListedAttachment {
  std::string path;                      // the attachment's document path
  std::filesystem::path project_folder;  // where its stored file is
  std::string stored;                    // the stored file, "objects/<uuid>"
  std::uint64_t size = 0;                // the stored file's length when listed
};

// The stored file of the attachment `id`, open for reading. An id without a
// `files` entry answers "Missing committed attachment."; a stored file that
// is missing, a link, outside the project folder or not a regular file
// answers the message of open_inside.
Result<OpenRegularFile> open_stored_attachment(const ExportSnapshot& snapshot, const std::string& id);

// The stored file of a listed attachment, open for reading, as
// open_stored_attachment opens it.
Result<OpenRegularFile> open_listed_attachment(const ListedAttachment& attachment);

// One entry per element of the graph's `attachments`, in order (see
// open_stored_attachment for the failures).
Result<std::vector<ListedAttachment>> list_snapshot_attachments(const ExportSnapshot& snapshot);

// `total` plus the listed sizes, or nothing when the sum leaves the unsigned
// 64-bit range.
std::optional<std::uint64_t> add_listed_sizes(std::uint64_t total, const std::vector<ListedAttachment>& listed);

// A file-system failure that names its path, as "<text> at path \"<path>\""
// with each backslash of the path doubled.
std::string error_at_path(std::string_view text, const std::filesystem::path& path);

}  // namespace pelorin
