/*
 * Keeps a lock-guarded copy of the open session's id, folder and tokens. publish replaces the
 * whole copy, add_token extends it for the same session, and resolve reads it. Each holds mutex_
 * only while touching these fields.
 */
#include "store/session_directory.h"

#include "store/project_library.h"

namespace pelorin {

void SessionDirectory::publish(const ProjectSession* session) {
  std::lock_guard lock(mutex_);
  session_id_ = session ? session->id : std::string();
  project_folder_ = session ? session->project_folder : std::filesystem::path();
  tokens_ = session ? std::map<std::string, ManagedAttachment, std::less<>>(session->tokens.begin(),
                                                                            session->tokens.end())
                    : std::map<std::string, ManagedAttachment, std::less<>>();
}

void SessionDirectory::add_token(std::string_view session_id, const std::string& token,
                                 const ManagedAttachment& attachment) {
  std::lock_guard lock(mutex_);
  // A token from a session that has since been replaced or closed is dropped, so a late command
  // cannot add to a newer session's copy.
  if (session_id == session_id_) tokens_.insert_or_assign(token, attachment);
}

Result<ResolvedAttachment> SessionDirectory::resolve(std::string_view session_id, std::string_view token) const {
  std::filesystem::path folder;
  ManagedAttachment attachment;
  {
    std::lock_guard lock(mutex_);
    // The emptiness test comes first, so an empty session_id cannot match while nothing is
    // published.
    if (session_id_.empty() || session_id != session_id_) return failure("Attachment session is closed.");
    const auto found = tokens_.find(token);
    if (found == tokens_.end()) return failure("Unknown attachment.");
    folder = project_folder_;
    attachment = found->second;
  }
  // The file system is asked outside the lock.
  return resolve_managed_attachment(folder, attachment);
}

}  // namespace pelorin
