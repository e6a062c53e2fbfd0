#pragma once
// The tokens of the open project session as media requests look them up: a
// copy beside the session under a lock of its own, held only for a lookup
// or an update, so that a media request never waits for the library mutex
// that a long command (an attachment copy, an import) holds for its whole
// run. Whoever changes the session's tokens updates it, under the library
// mutex; it is read from any thread.
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

#include "common/result.h"
#include "store/managed_attachment.h"

namespace pelorin {

struct ProjectSession;

class SessionDirectory {
 public:
  // The session now open with all its tokens, or none (nullptr).
  void publish(const ProjectSession* session);
  // A token the open session `session_id` has just issued.
  void add_token(std::string_view session_id, const std::string& token, const ManagedAttachment& attachment);
  // As resolve_session_attachment answers, with the same texts.
  Result<ResolvedAttachment> resolve(std::string_view session_id, std::string_view token) const;

 private:
  mutable std::mutex mutex_;
  std::string session_id_;  // empty while no session is open
  std::filesystem::path project_folder_;
  std::map<std::string, ManagedAttachment, std::less<>> tokens_;
};

}  // namespace pelorin
