#pragma once
// The media handler the shell calls for both the `graph-asset` scheme and
// the loopback media origin. It takes the lookup and hands the work to a
// spawn: on the main thread that queues it on the blocking pool, while the
// media server's own thread may serve the file itself.
#include <functional>
#include <memory>
#include <string>

#include "common/poisonable.h"
#include "media/graph_asset.h"
#include "shell/media_handler.h"
#include "store/project_library.h"

namespace pelorin {

// Runs `work` on a thread of the blocking pool; `on_failure` receives the
// failure text of a `work` that threw.
using SpawnBlocking =
    std::function<void(std::function<void()> work, std::function<void(std::string failure)> on_failure)>;

// Asked for every request, on the thread that calls the handler: the lookup
// its work will use.
using LookupSource = std::function<AttachmentLookup()>;

MediaHandler handle_graph_asset_request(LookupSource lookup_source, SpawnBlocking spawn);

// Runs the work at once on a thread where `may_wait_here` holds, handing a
// throw to its failure handler as the pool would; elsewhere `elsewhere`
// takes it. A thread made to serve saves the hop to the pool and back.
SpawnBlocking run_here_when(std::function<bool()> may_wait_here, SpawnBlocking elsewhere);

// Tokens of the open project session of `library`, found in its session
// directory without waiting for the library mutex, which a long command
// may hold; a poisoned library is a failure.
AttachmentLookup library_attachment_lookup(std::shared_ptr<Poisonable<ProjectLibrary>> library,
                                           std::shared_ptr<const SessionDirectory> directory);

// The adapters' request as the handler reads it: the first Range header,
// its name matched without regard to case; a stored file's window is read
// unless the adapter takes it as a window of the open file; a download is
// one as the adapter found it.
GraphAssetRequest graph_asset_request(const MediaRequest& request);

}  // namespace pelorin
