#pragma once
// Carrying out a media answer on one source of bytes: a stored file read
// with pread, or bytes held in memory. Any failure to open, measure or read
// the source answers a bare 404.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string_view>

#include "media/asset_response.h"
#include "media/byte_range.h"
#include "media/response_plan.h"

namespace pelorin {

// Exactly the bytes of `window`, or none when they cannot all be read.
using WindowReader = std::function<std::optional<AssetBody>(ByteWindow window)>;

// The planned window of a file as it lies, for an adapter that sends it.
using WindowOfFile = std::function<FileWindow(ByteWindow window)>;

// Tells a verified PDF and plans the answer. A planned body of one byte or
// more is given by `window_of` when there is one, else read. Only a body
// that is read is bounded: with `window_of`, a GET without a range gets the
// whole file at any size.
AssetResponse answer_media(const MediaAsk& ask, std::string_view mime, std::uint64_t length, const WindowReader& read,
                           const WindowOfFile& window_of = nullptr);

// How the window of a stored file is answered: read into the body, or
// handed over as a window of the open file for the adapter to send.
enum class FileBody { kRead, kWindow };

// Serves the regular file at `canonical_path`, opened without following a
// link; its length is taken from the opened file.
AssetResponse serve_media_file(const MediaAsk& ask, std::string_view mime, const std::filesystem::path& canonical_path,
                               FileBody file_body = FileBody::kRead);

// Serves bytes that outlive the answer; the body views them.
AssetResponse serve_media_bytes(const MediaAsk& ask, std::string_view mime, std::string_view bytes);

}  // namespace pelorin
