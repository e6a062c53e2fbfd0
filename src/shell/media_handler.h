#pragma once
// The seam for the media origin: one handler answers both the `graph-asset`
// scheme and the loopback media server. The scheme calls it on the main
// thread and the loopback server on the server's own thread; the handler
// answers through the responder from any thread, once.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "common/unique_fd.h"
#include "shell/one_shot.h"

namespace pelorin {

// The custom scheme the handler answers, beside the loopback origin; both
// serve the same files under the same paths.
inline constexpr const char* kMediaScheme = "graph-asset";

using HeaderList = std::vector<std::pair<std::string, std::string>>;

struct MediaRequest {
  std::string method;
  std::string path;  // as received, not percent-decoded; no query
  HeaderList headers;
  // The adapter sends a window of an open file itself (MediaResponse::file).
  bool takes_file_window = false;
  // The URL's query names a download (see names_download): a copy is saved.
  // Only the loopback origin is ever asked for one: the web view downloads
  // nothing from a custom scheme, so downloads of the scheme's files are
  // fetched from the loopback origin instead.
  bool download = false;
};

// `length` bytes of `file` from `start`, sent as they lie in the file.
struct MediaFileWindow {
  std::shared_ptr<const UniqueFd> file;
  std::uint64_t start = 0;
  std::uint64_t length = 0;
};

// Bytes of an answer: owned, or a view of bytes that live for the whole run
// (the built-in media), which the adapters send in place, never copied.
using MediaBody = std::variant<std::string, std::string_view>;

struct MediaResponse {
  unsigned status = 404;
  HeaderList headers;  // sent in this order
  MediaBody body;
  // The body in place of `body`, only for a request that takes a window.
  std::optional<MediaFileWindow> file = std::nullopt;
};

// Dropped without an answer, a responder answers a bare 404.
using MediaResponder = OneShot<MediaResponse>;

using MediaHandler = std::function<void(MediaRequest, MediaResponder)>;

}  // namespace pelorin
