#pragma once
// The two custom schemes of the web context: `app`, the page's own origin
// served from the application's asset table, and `graph-asset`, answered by
// the media handler. Both are secure and CORS-enabled, never local (a local
// scheme breaks same-origin fetches and blob media).
#include "shell/media_handler.h"
#include "shell/page_asset.h"

typedef struct _WebKitWebContext WebKitWebContext;

namespace pelorin {

// The lookup and the handler must outlive the context.
void register_app_scheme(WebKitWebContext* context, const AssetLookup& assets);
void register_media_scheme(WebKitWebContext* context, const MediaHandler& handler);

}  // namespace pelorin
