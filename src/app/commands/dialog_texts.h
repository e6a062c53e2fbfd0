#pragma once
// The titles, texts and button labels of the command bodies' dialogs.
#include <filesystem>
#include <string>
#include <string_view>

namespace pelorin {

inline constexpr const char* kRecoveryTitle = "Recover saved graph";
inline constexpr const char* kRecoveryButton = "Recover previous version";
inline constexpr const char* kImportFailureTitle = "Could not import graph";
inline constexpr const char* kImportConflictTitle = "Graph already in library";
inline constexpr const char* kImportConflictButton = "Import separate copy";
inline constexpr const char* kImportNoticeTitle = "Graph imported — presentation folders also found";
inline constexpr const char* kAttachFilesTitle = "Attach files to this graph";
inline constexpr const char* kImportFolderTitle = "Import graph — select a graph folder or its parent";

// `title` is the previous revision's graph title.
std::string recovery_question_text(std::string_view title);
// `note` is empty or begins with a blank line.
std::string import_conflict_text(std::string_view title, std::string_view note);
std::string import_notice_text(const std::filesystem::path& folder, std::string_view note);

}  // namespace pelorin
