#pragma once
// The seam for the media origin: one handler answers both the `graph-asset`
// scheme and the loopback media server. The shell calls it on the main
// thread; the handler answers through the responder from any thread, once.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "shell/one_shot.h"

namespace pelorin {

using HeaderList = std::vector<std::pair<std::string, std::string>>;

struct MediaRequest {
  std::string method;
  std::string path;  // as received, not percent-decoded; no query
  HeaderList headers;
};

struct MediaResponse {
  unsigned status = 404;
  HeaderList headers;  // sent in this order
  std::string body;
};

// Dropped without an answer, a responder answers a bare 404.
using MediaResponder = OneShot<MediaResponse>;

using MediaHandler = std::function<void(MediaRequest, MediaResponder)>;

}  // namespace pelorin
