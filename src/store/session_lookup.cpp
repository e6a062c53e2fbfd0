// Lookups in the open session for the media server, transcripts and exports.
#include "store/project_library.h"
#include "store/resolve_inside.h"
#include "store/session_assets.h"

namespace pelorin {

Result<ResolvedAttachment> resolve_session_attachment(const ProjectLibrary& library, std::string_view session_id,
                                                      std::string_view token) {
  // The dereference of library.session below relies on this check; both failure texts are the ones
  // SessionDirectory::resolve gives.
  if (!is_open_session(library, session_id)) return failure("Attachment session is closed.");
  const ProjectSession& session = *library.session;
  const auto found = session.tokens.find(std::string(token));
  if (found == session.tokens.end()) return failure("Unknown attachment.");
  return resolve_managed_attachment(session.project_folder, found->second);
}

Result<ResolvedAttachment> resolve_managed_attachment(const std::filesystem::path& project_folder,
                                                      const ManagedAttachment& attachment) {
  // A failure text from resolve_inside is passed on unchanged. On success, the resolved file comes
  // back together with the stored relative path, mime and size.
  Result<std::filesystem::path> file = resolve_inside(project_folder, attachment.path);
  if (!file) return failure(file.error());
  return ResolvedAttachment{std::move(*file), attachment.path, attachment.mime, attachment.size};
}

Result<ExportSnapshot> snapshot_for_export(const ProjectLibrary& library, std::string_view session_id,
                                           std::uint64_t revision) {
  // A closed session, another session and a revision that has moved on all give one answer, so the
  // caller only learns that its export is stale. Otherwise the snapshot takes graph, revision,
  // files and folder as of this revision.
  if (!is_open_session(library, session_id) || library.session->record.revision != revision) {
    return failure("Export revision is no longer current.");
  }
  const ProjectSession& session = *library.session;
  return ExportSnapshot{session.record.graph, session.record.revision, session.record.files,
                        session.project_folder};
}

}  // namespace pelorin
