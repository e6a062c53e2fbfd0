#pragma once
// How a download reaches the file the user chose: the web view (or the
// program, for bytes it holds) writes it under a temporary name reserved
// beside the chosen one, and it is moved over the chosen name only once
// complete, so that a failure or a crash never leaves a part under that
// name nor destroys a file already there.
// The application gives the durable file operations.
#include <filesystem>
#include <functional>
#include <string_view>

#include "common/result.h"

namespace pelorin {

struct DownloadFiles {
  // An empty file beside `chosen`, for the web view or `fill` to write.
  std::function<Result<std::filesystem::path>(const std::filesystem::path& chosen)> reserve;
  // Writes bytes the program holds into a reserved file; on failure the
  // caller removes it.
  std::function<Status(const std::filesystem::path& reserved, std::string_view bytes)> fill;
  // Flushes the complete file `written` and moves it over `chosen`; on
  // failure `written` is gone and `chosen` is as it was.
  std::function<Status(const std::filesystem::path& written, const std::filesystem::path& chosen)> commit;
};

// The event that tells the page of a download that failed or was refused,
// with the payload {"name": the file's offered name, "reason": why}. A
// download the user cancelled in the save dialog is not reported.
inline constexpr const char* kDownloadFailedEvent = "download-failed";

// The event that tells the page how many downloads run, from the question
// where to save one until its copy is in place or has failed, with the
// payload {"count": n}: closing waits while any runs, since the copy would
// be lost with the program.
inline constexpr const char* kDownloadsRunningEvent = "downloads-running";

}  // namespace pelorin
