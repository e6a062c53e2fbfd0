/*
 * Collects each distinct transcript named by the graph's attachments into one object keyed by
 * transcript id. Each stored file is opened through the snapshot and parsed under the JSON file
 * limit. Attachments that are not objects, or lack a string transcriptId, are skipped. The first
 * read or parse failure ends the whole gathering with that message.
 */
#include "export/presentation_transcripts.h"

#include "export/listed_attachments.h"
#include "store/graph_fields.h"
#include "store/json_read.h"
#include "store/json_text.h"

namespace pelorin {
namespace {

constexpr const char* kTooLargeText = "Transcript playback data exceeds the 16 MiB limit.";

Result<nlohmann::json> read_transcript(const ExportSnapshot& snapshot, const std::string& id) {
  Result<OpenRegularFile> file = open_stored_attachment(snapshot, id);
  if (!file) return failure(file.error());
  return read_json_limited(*file, kJsonFileLimit);
}

}  // namespace

Result<nlohmann::json> gather_transcripts(const ExportSnapshot& snapshot) {
  nlohmann::json transcripts = nlohmann::json::object();
  std::size_t running_sum = 0;
  for (const nlohmann::json& attachment : attachments_of(snapshot.graph)) {
    if (!attachment.is_object()) continue;
    const auto transcript_id = attachment.find("transcriptId");
    if (transcript_id == attachment.end() || !transcript_id->is_string()) continue;
    const std::string id = transcript_id->get<std::string>();
    // An id already gathered is neither read again nor counted twice in the running sum.
    if (transcripts.contains(id)) continue;
    Result<nlohmann::json> transcript = read_transcript(snapshot, id);
    if (!transcript) return failure(transcript.error());
    running_sum += compact_json(*transcript).size();
    if (running_sum > kMaxTranscriptBytes) return failure(kTooLargeText);
    transcripts[id] = std::move(*transcript);
  }
  // The whole object adds keys, quotes and commas to the per-transcript sum, so it can exceed the
  // limit even when the sum did not.
  if (compact_json(transcripts).size() > kMaxTranscriptBytes) return failure(kTooLargeText);
  return transcripts;
}

}  // namespace pelorin
