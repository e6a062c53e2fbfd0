#pragma once
// Reading a transcript attachment of the open project for the page.
// Blocking-pool threads only.
#include <cstdint>
#include <string>

#include "common/native_state.h"
#include "common/result.h"

namespace pelorin {

// Largest transcript read: 16 MiB, exactly that size included.
inline constexpr std::uint64_t kTranscriptLimit = 16u * 1024 * 1024;
inline constexpr const char* kTranscriptRefusedText = "Select a JSON transcript smaller than 16 MiB.";

// The transcript as compact JSON text with object keys in byte order.
// Holds the library mutex for the whole read.
Result<std::string> read_transcript_blocking(const NativeState& state, const std::string& session,
                                             const std::string& token);

}  // namespace pelorin
