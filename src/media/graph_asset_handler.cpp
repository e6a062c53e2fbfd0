/*
 * Wires serve_graph_asset into the shell's media handler. For each request, the handler takes a
 * lookup from lookup_source on the calling thread and then runs the serving inside the spawn. The
 * answer is passed to the responder through media_response; a throw instead produces a bare 404.
 * run_here_when lets a thread that may wait run that work inline. library_attachment_lookup builds
 * the lookup from a library and its session directory.
 */
#include "media/graph_asset_handler.h"

#include <optional>
#include <string>
#include <type_traits>
#include <utility>

#include "common/thrown_message.h"

namespace pelorin {

namespace {

// media_response moves the body across unchanged, which requires the two body types to be the same
// type.
static_assert(std::is_same_v<AssetBody, MediaBody>);

// The body goes as it is: a built-in file's view of the executable's bytes
// stays a view, so no answer holds a copy of one.
MediaResponse media_response(AssetResponse&& answer) {
  MediaResponse response{answer.status, std::move(answer.headers), std::move(answer.body)};
  if (answer.file) {
    // The window's file handle is copied over together with its start and length.
    response.file = MediaFileWindow{answer.file->file, answer.file->window.start, answer.file->window.length};
  }
  return response;
}

}  // namespace

GraphAssetRequest graph_asset_request(const MediaRequest& request) {
  return GraphAssetRequest{request.method, request.path, first_header_value(request.headers, "Range"),
                           request.takes_file_window ? FileBody::kWindow : FileBody::kRead, request.download};
}

MediaHandler handle_graph_asset_request(LookupSource lookup_source, SpawnBlocking spawn) {
  return [lookup_source = std::move(lookup_source), spawn = std::move(spawn)](MediaRequest request,
                                                                              MediaResponder respond) {
    spawn(
        [lookup = lookup_source(), request = std::move(request), respond] {
          respond(media_response(serve_graph_asset(graph_asset_request(request), lookup)));
        },
        // Every failure is a bare 404; its text is not the page's to see.
        [respond](std::string) { respond(media_response(bare_status(404))); });
  };
}

SpawnBlocking run_here_when(std::function<bool()> may_wait_here, SpawnBlocking elsewhere) {
  return [may_wait_here = std::move(may_wait_here), elsewhere = std::move(elsewhere)](
             std::function<void()> work, std::function<void(std::string)> on_failure) {
    // On a thread where may_wait_here is false, both callbacks go to elsewhere unchanged.
    if (!may_wait_here()) return elsewhere(std::move(work), std::move(on_failure));
    // run_catching yields a text only when work threw; on success nothing more is called, since
    // the work has answered by itself.
    if (std::optional<std::string> failure = run_catching(work)) on_failure(std::move(*failure));
  };
}

AttachmentLookup library_attachment_lookup(std::shared_ptr<Poisonable<ProjectLibrary>> library,
                                           std::shared_ptr<const SessionDirectory> directory) {
  return [library = std::move(library), directory = std::move(directory)](
             std::string_view session_id, std::string_view token) -> Result<ResolvedAttachment> {
    // The poison flag is read without taking the library mutex; the directory then resolves the
    // token by itself.
    if (library->poisoned()) return failure(kPoisonedLockText);
    return directory->resolve(session_id, token);
  };
}

}  // namespace pelorin
