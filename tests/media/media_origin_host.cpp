// Serves one file on a loopback media origin, without a window, until it is
// told to stop (SIGTERM or SIGINT): the server of the media benchmark.
// Prints the file's URL on its first line once the server listens.
//
//   media_origin_host <file> <mime>
#include <glib-unix.h>
#include <glib.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "media/graph_asset_handler.h"
#include "shell/blocking_pool.h"
#include "shell/media_origin/loopback_media_server.h"

namespace {

constexpr std::string_view kSession = "6c0e8a1e-3b7d-4f2a-9d5e-1a2b3c4d5e6f";
constexpr std::string_view kToken = "0f9e8d7c-6b5a-4c3d-8e1f-2a3b4c5d6e7f";

gboolean stop(gpointer loop) {
  g_main_loop_quit(static_cast<GMainLoop*>(loop));
  return G_SOURCE_REMOVE;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: media_origin_host <file> <mime>\n");
    return 2;
  }
  std::error_code error;
  const pelorin::ResolvedAttachment attachment{std::filesystem::canonical(argv[1], error), "objects/media", argv[2], 0};
  if (error) {
    std::fprintf(stderr, "%s: %s\n", argv[1], error.message().c_str());
    return 1;
  }
  const pelorin::AttachmentLookup lookup = [&](std::string_view session, std::string_view token)
      -> pelorin::Result<pelorin::ResolvedAttachment> {
    if (session != kSession || token != kToken) return pelorin::failure("Unknown attachment.");
    return attachment;
  };
  pelorin::BlockingPool pool;
  const pelorin::MediaHandler handler = pelorin::handle_graph_asset_request(
      [&] { return lookup; },
      pelorin::run_here_when(pelorin::LoopbackMediaServer::on_server_thread, [&](auto work, auto on_failure) {
        pool.spawn_blocking(std::move(work), std::move(on_failure));
      }));
  auto server = pelorin::LoopbackMediaServer::start(handler);
  if (!server) {
    std::fprintf(stderr, "%s\n", server.error().c_str());
    return 1;
  }
  std::printf("%s/%s/%s\n", (*server)->origin().c_str(), kSession.data(), kToken.data());
  std::fflush(stdout);

  GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
  g_unix_signal_add(SIGTERM, stop, loop);
  g_unix_signal_add(SIGINT, stop, loop);
  g_main_loop_run(loop);
  g_main_loop_unref(loop);
  return 0;
}
