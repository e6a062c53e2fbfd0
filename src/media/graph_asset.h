#pragma once
// The media server's one request handler, shared by the `graph-asset` scheme
// and the loopback media origin. It knows no GTK, no libsoup and no
// application state: the token lookup is handed in by the caller.
//
// Paths (query ignored, leading "/" removed):
//   <session id>/<token>        a file of the open project session
//   builtin/<attachment path>   a built-in demonstration file, from memory
#include <functional>
#include <optional>
#include <string_view>

#include "common/result.h"
#include "media/asset_response.h"
#include "media/media_answer.h"
#include "store/project_library.h"

namespace pelorin {

struct GraphAssetRequest {
  std::string_view method;
  std::string_view path;                 // as received, not percent-decoded
  std::optional<std::string_view> range;  // the first Range header's value
  FileBody file_body = FileBody::kRead;   // how a stored file's window is answered
  bool download = false;                  // saves a copy (see MediaAsk)
};

// Resolves a token of a session as resolve_session_attachment does, without
// waiting for a long command. A poisoned library is a failure like any other.
using AttachmentLookup =
    std::function<Result<ResolvedAttachment>(std::string_view session_id, std::string_view token)>;

// Answers exactly once, never with a body for a refusal. The file is read
// after `lookup` has returned.
AssetResponse serve_graph_asset(const GraphAssetRequest& request, const AttachmentLookup& lookup);

// The value of the first header called `name`, letter case ignored.
std::optional<std::string_view> first_header_value(const AssetHeaders& headers, std::string_view name);

}  // namespace pelorin
