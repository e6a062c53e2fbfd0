#pragma once
// Finding the editable graph folder below the folder a user chose for an
// import. The search is bounded (depth, entries, links, repeats) so that a
// folder chosen too high up ends quickly with a message instead of walking a
// whole disk. It reads only the user's folders and touches no library state.
// The chosen folder is opened once and every folder below it is opened from
// the one it was listed in, never by its path, so that what the search
// finds is what the import reads.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "common/result.h"
#include "store/import_folder.h"

namespace pelorin {

// A folder may lie at most this many levels below the chosen folder (depth 0).
inline constexpr int kMaxImportSearchDepth = 64;
// The whole search may meet at most this many folder entries.
inline constexpr std::size_t kMaxImportSearchEntries = 50000;
// Messages list at most this many folders.
inline constexpr std::size_t kMaxListedFolders = 12;

struct ImportSearchResult {
  // The chosen folder exactly as given; every listed path begins with it.
  std::filesystem::path root;
  // Folders holding an entry graph.json that is not a real folder.
  std::vector<std::filesystem::path> graph_folders;
  // Folders that are no graph folder but hold a .htm or .html file.
  std::vector<std::filesystem::path> presentation_folders;
  // The graph folder as the search opened it, when it found exactly one.
  std::optional<ImportFolder> only_graph_folder;
};

// Searches `root` depth first. Both lists come sorted component by component,
// each name by its bytes, so the chosen folder itself comes first. Links
// below the chosen folder are skipped; the chosen folder may be one. A
// folder met twice (through a bind mount) ends the search.
Result<ImportSearchResult> search_import_folder(const std::filesystem::path& root);

// The one graph folder found, held open, or the message for none or several
// (with the presentation-folders note appended).
Result<ImportFolder> choose_import_candidate(const ImportSearchResult& result);

// A note about the presentation folders found, or nothing when there were none.
std::optional<std::string> presentation_folders_note(const ImportSearchResult& result);

// One line per folder ("• " and its path relative to the chosen folder, or
// "• Selected folder"), at most 12, then "… and {n} more folders" if needed.
std::string format_folder_list(const ImportSearchResult& result,
                               const std::vector<std::filesystem::path>& folders);

// "Could not finish searching \"{folder}\": {error}. …"; `error_number` is
// the errno of the failure.
std::string search_failed_message(const std::filesystem::path& folder, int error_number);

}  // namespace pelorin
