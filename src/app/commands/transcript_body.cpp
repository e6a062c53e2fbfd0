/*
 * Resolves a session attachment token to a file under the library mutex. It refuses the file
 * unless the recorded size is within the limit and the type is JSON. It then reads the file with
 * the same limit and answers it re-serialized compactly.
 */
#include "app/commands/transcript_body.h"

#include "app/commands/library_lock.h"
#include "store/json_read.h"
#include "store/json_text.h"

namespace pelorin {

namespace {

Result<std::string> read_transcript(const ProjectLibrary& library, const std::string& session,
                                    const std::string& token) {
  Result<ResolvedAttachment> attachment = resolve_session_attachment(library, session, token);
  if (!attachment) return Error{attachment.error()};
  // The size recorded when the token was issued, before any byte is read.
  if (attachment->size > kTranscriptLimit || attachment->mime != "application/json") {
    return failure(kTranscriptRefusedText);
  }
  // The limit is applied again on the read itself, because the file's bytes on disk are what is
  // parsed, not the recorded size.
  Result<nlohmann::json> transcript = read_json_limited(attachment->path, kTranscriptLimit);
  if (!transcript) return Error{transcript.error()};
  return compact_json(*transcript);
}

}  // namespace

Result<std::string> read_transcript_blocking(const NativeState& state, const std::string& session,
                                             const std::string& token) {
  return with_library(state, [&](ProjectLibrary& library) { return read_transcript(library, session, token); });
}

}  // namespace pelorin
