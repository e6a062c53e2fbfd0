#pragma once
// The presentation ZIP: one top folder named after the presentation with the
// page and the attachments at their document paths, written beside the
// target, read back and checked, and only then moved over the target.
#include <atomic>
#include <cstddef>
#include <filesystem>
#include <string_view>

#include "common/result.h"
#include "shell/event_sink.h"
#include "store/project_library.h"

namespace pelorin {

inline constexpr std::size_t kMaxPresentationPageBytes = 64u * 1024 * 1024;

// Entries in order: "{name}/", "{name}/assets/", "{name}/{name}.html" (the
// page), then "{name}/{path}" per attachment in the order of `attachments`.
// Sends "presentation-export-progress" once per chunk copied and for the
// verifying and publishing phases. On any failure or cancellation the
// temporary file is removed and the target keeps its former content; after
// the move the target's folder is flushed, so a success survives a power cut.
Status write_presentation_zip(const std::filesystem::path& target, const ExportSnapshot& snapshot,
                              std::string_view name, std::string_view page, const std::atomic<bool>& cancel,
                              EventSink& events);

}  // namespace pelorin
