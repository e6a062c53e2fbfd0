#pragma once
// What the media server answers: a status, headers in the order they are
// sent, and a body. Refusals are bare statuses with an empty body.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "common/unique_fd.h"
#include "media/byte_range.h"

namespace pelorin {

using AssetHeaders = std::vector<std::pair<std::string, std::string>>;

// Bytes read from a file, or a view of bytes that live for the whole run
// (the built-in media), which adapters send without copying; the same type
// as the shell's MediaBody, so an answer's body passes to it as it is.
using AssetBody = std::variant<std::string, std::string_view>;

// A window of a file opened for the answer, for an adapter that sends the
// file's bytes without reading them itself.
struct FileWindow {
  std::shared_ptr<const UniqueFd> file;
  ByteWindow window;
};

struct AssetResponse {
  unsigned status = 404;
  AssetHeaders headers;
  AssetBody body;
  std::optional<FileWindow> file = std::nullopt;  // the body in place of `body`, when asked for
};

std::string_view body_bytes(const AssetBody& body);

AssetResponse bare_status(unsigned status, AssetHeaders headers = {});

}  // namespace pelorin
