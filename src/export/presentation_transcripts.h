#pragma once
// The transcripts a presentation page carries for its audio attachments.
#include <cstddef>
#include <nlohmann/json.hpp>

#include "common/result.h"
#include "store/project_library.h"

namespace pelorin {

inline constexpr std::size_t kMaxTranscriptBytes = 16u * 1024 * 1024;

// An object from transcript attachment id to the parsed transcript file, each
// read once however many attachments name it. A transcript whose stored
// file is not safe to read, or not JSON within 16 MiB, answers its reader's
// message; beyond 16 MiB of compact text in all (counted per transcript and
// then for the whole object): "Transcript playback data exceeds the 16 MiB
// limit.". A transcript id without a `files` entry answers "Missing
// committed attachment.".
Result<nlohmann::json> gather_transcripts(const ExportSnapshot& snapshot);

}  // namespace pelorin
