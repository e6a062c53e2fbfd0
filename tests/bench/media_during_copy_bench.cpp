// Media requests of the open project while a 1 GiB file is attached to it
// through the real pick_attachments command, which holds the library for
// the whole copy: the latency of a 1 MiB range request on one kept
// connection, median and worst, during the copy and then at rest.
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <future>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "../media/http_connection.h"
#include "app/commands/command_table.h"
#include "app/commands/dispatcher.h"
#include "app/commands/managed_state.h"
#include "bench_commands.h"
#include "media/graph_asset_handler.h"
#include "shell/media_origin/loopback_media_server.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using pelorin::testing::HttpConnection;

// The attached file is 1 GiB, and the served file is 8 MiB. Every timed request asks for one 1 MiB
// window of the served file, so a window start must stay below kServedBytes - kWindow.
constexpr std::uint64_t kAttachedBytes = 1ull << 30;
constexpr std::uint64_t kServedBytes = 8u << 20;
constexpr std::uint64_t kWindow = 1u << 20;

// Prints the message and ends the process with status 1. A failed request therefore stops the run
// instead of being timed.
[[noreturn]] void fail(const std::string& text) {
  std::fprintf(stderr, "media_during_copy_bench: %s\n", text.c_str());
  std::exit(1);
}

// Writes whole 1 MiB blocks until `size` is reached, so sizes are rounded up to a whole MiB. Both
// sizes used here are exact. A failed write sets the stream's error state, which the flush check
// at the end catches.
void write_file(const fs::path& path, std::uint64_t size) {
  std::string block(1u << 20, '\0');
  for (std::size_t i = 0; i < block.size(); ++i) block[i] = static_cast<char>(i % 251);
  std::ofstream out(path, std::ios::binary);
  for (std::uint64_t written = 0; written < size; written += block.size()) {
    out.write(block.data(), static_cast<std::streamsize>(block.size()));
  }
  if (!out.flush()) fail("cannot write " + path.string());
}

// A missing answer means the dispatcher did not handle `name`, and that ends the run. A handled
// command's own failure is returned in the Result for the caller to check.
pelorin::Result<std::string> call(const pelorin::Dispatcher& dispatcher, const pelorin::CommandContext& context,
                                  const std::string& name, const nlohmann::json& args) {
  auto answer = pelorin::bench::call_command(dispatcher, context, name, args);
  if (!answer) fail("not handled: " + name);
  return std::move(*answer);
}

// The first asset record of a pick_attachments answer: "<session>/<token>".
std::string picked_path(const pelorin::Result<std::string>& answer) {
  if (!answer) fail(answer.error());
  const nlohmann::json assets = nlohmann::json::parse(*answer);
  if (assets.empty()) fail("nothing was attached");
  return "/" + assets[0]["session"].get<std::string>() + "/" + assets[0]["token"].get<std::string>();
}

// `median` and `worst` index into `millis`, so they need it sorted and non-empty. `time_requests`
// ensures both before returning. For an even count, `median` takes the upper middle: with 4 values
// it returns index 2.
struct Latency {
  std::vector<double> millis;
  double median() const { return millis[millis.size() / 2]; }
  double worst() const { return millis.back(); }
};

// 1 MiB windows of `path` on one kept connection, `count` of them or, when
// `until` is given, for as long as it is not ready.
Latency time_requests(int port, const std::string& path, std::size_t count,
                      const std::future<pelorin::Result<std::string>>* until = nullptr) {
  // One client is kept for the whole series, so only the first request pays for connecting.
  HttpConnection client(port);
  Latency latency;
  // When `until` is given, `count` is ignored and the future is polled without blocking before
  // each request.
  for (std::size_t i = 0; until ? until->wait_for(0s) != std::future_status::ready : i < count; ++i) {
    // Starts advance 64 KiB per request and wrap modulo 7 MiB. For example, i = 3 gives
    // bytes=196608-1245183, and i = 112 wraps back to 0.
    const std::uint64_t start = (static_cast<std::uint64_t>(i) << 16) % (kServedBytes - kWindow);
    const std::string range = "bytes=" + std::to_string(start) + "-" + std::to_string(start + kWindow - 1);
    const auto began = Clock::now();
    const auto reply =
        client.send(pelorin::testing::get_request(port, path, range)) ? client.read_reply(60s) : std::nullopt;
    if (!reply) fail("no answer to request " + std::to_string(i));
    // A wrong body size with status 206 also lands here, so the message shows 206 in that case.
    if (reply->status != 206 || reply->body.size() != kWindow) {
      fail("request " + std::to_string(i) + " was answered " + std::to_string(reply->status));
    }
    latency.millis.push_back(std::chrono::duration<double, std::milli>(Clock::now() - began).count());
  }
  std::sort(latency.millis.begin(), latency.millis.end());
  // This empty check matters during the copy: if the copy finishes before the first request,
  // nothing was timed.
  if (latency.millis.empty()) fail("no request was timed");
  return latency;
}

}  // namespace

int main() {
  char folder_template[] = "/tmp/pelorin-media-copy-bench-XXXXXX";
  if (!::mkdtemp(folder_template)) fail("no temporary folder");
  const fs::path folder = folder_template;
  const fs::path served = folder / "served.mp4";
  const fs::path large = folder / "large.bin";
  write_file(served, kServedBytes);
  // The 1 GiB source is written before any timing starts, so its creation is not part of the copy
  // time.
  write_file(large, kAttachedBytes);

  auto library = pelorin::open_project_library(folder / "library");
  if (!library) fail(library.error());
  const pelorin::NativeState state = pelorin::managed_state(std::move(*library));
  pelorin::BlockingPool pool;
  pelorin::bench::NoEvents events;
  // Each PickingDialogs offers one file. The context passed to a command decides which file
  // pick_attachments receives.
  pelorin::bench::PickingDialogs pick_served({served});
  pelorin::bench::PickingDialogs pick_large({large});
  const pelorin::Dispatcher dispatcher(pelorin::command_table());

  auto saved = call(dispatcher, {state, pool, pick_served, events}, "save_project",
                    {{"graph", pelorin::bench::one_node_graph("graph-bench-media")}, {"references", nlohmann::json::object()}});
  if (!saved) fail(saved.error());
  const nlohmann::json session = {{"session", nlohmann::json::parse(*saved)["session"]}};
  // The served file is attached before the server starts, so its session/token path already
  // resolves for the warm-up requests.
  const std::string path = picked_path(call(dispatcher, {state, pool, pick_served, events}, "pick_attachments", session));

  // The lookup is rebuilt from `state.library` and `state.sessions` whenever the handler asks for
  // it. Work the handler hands off, together with its failure callback, goes to the blocking pool.
  const pelorin::MediaHandler handler = pelorin::handle_graph_asset_request(
      [&] { return pelorin::library_attachment_lookup(state.library, state.sessions); },
      pelorin::run_here_when(pelorin::LoopbackMediaServer::on_server_thread,
                             [&pool](auto work, auto on_failure) {
                               pool.spawn_blocking(std::move(work), std::move(on_failure));
                             }));
  auto server = pelorin::LoopbackMediaServer::start(handler);
  if (!server) fail(server.error());
  const int port = pelorin::testing::origin_port((*server)->origin());
  // Twenty warm-up requests are sent and their timings discarded.
  time_requests(port, path, 20);

  // This context uses `pick_large`, so the pick_attachments call below copies the 1 GiB file.
  const pelorin::CommandContext copying{state, pool, pick_large, events};
  const auto began = Clock::now();
  // std::launch::async starts the command on its own thread while this thread keeps sending
  // requests. The lambda captures `dispatcher`, `copying` and `session` by reference, and all of
  // them outlive the future.
  std::future<pelorin::Result<std::string>> copied =
      std::async(std::launch::async, [&] { return call(dispatcher, copying, "pick_attachments", session); });
  const Latency during = time_requests(port, path, 0, &copied);
  // The future is already ready at this point. picked_path still ends the run if the copy failed
  // or attached nothing.
  picked_path(copied.get());
  const double copy_seconds = std::chrono::duration<double>(Clock::now() - began).count();
  // The at-rest series repeats the same number of requests, with the same window starts, so both
  // medians and worsts compare like with like.
  const Latency at_rest = time_requests(port, path, during.millis.size());

  std::printf("1 GiB attached through pick_attachments in %.1f s\n", copy_seconds);
  std::printf("1 MiB range requests during the copy (%zu): median %.3f ms, worst %.3f ms\n", during.millis.size(),
              during.median(), during.worst());
  std::printf("the same requests at rest (%zu): median %.3f ms, worst %.3f ms\n", at_rest.millis.size(),
              at_rest.median(), at_rest.worst());
  // The server is destroyed before the folder that holds its served file is removed.
  server->reset();
  fs::remove_all(folder);
  return 0;
}
