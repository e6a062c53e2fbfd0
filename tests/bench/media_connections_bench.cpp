// The loopback media origin under many connections: 10,000 kept-alive
// connections that each receive a file window, 200 at a time, with the
// process's open descriptors counted before and after; then the latency of
// a 1 MiB range request on its own, while 200 idle connections are held, and
// while 250 clients hold answers of the largest built-in file, whole and as
// a download, that they do not read, with the peak memory those add.
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "../media/http_connection.h"
#include "../media/largest_builtin.h"
#include "media/graph_asset_handler.h"
#include "shell/media_origin/loopback_media_server.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using pelorin::testing::HttpConnection;

constexpr int kConnections = 10'000;
constexpr int kAtOnce = 200;
constexpr int kIdleHeld = 200;
constexpr int kTimedRequests = 200;
constexpr int kBuiltinHeld = 250;
constexpr std::uint64_t kFileBytes = 8u << 20;
constexpr std::string_view kSession = "6c0e8a1e-3b7d-4f2a-9d5e-1a2b3c4d5e6f";
constexpr std::string_view kToken = "0f9e8d7c-6b5a-4c3d-8e1f-2a3b4c5d6e7f";

[[noreturn]] void fail(const std::string& text) {
  std::fprintf(stderr, "media_connections_bench: %s\n", text.c_str());
  std::exit(1);
}

fs::path make_file(const fs::path& folder) {
  const fs::path path = folder / "media.bin";
  std::string bytes(kFileBytes, '\0');
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i % 251);
  std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return path;
}

std::string media_path() { return "/" + std::string(kSession) + "/" + std::string(kToken); }

// Waits up to ten seconds for the count to stop falling.
int settled_descriptor_count() {
  int count = pelorin::testing::open_descriptor_count();
  for (auto until = Clock::now() + 10s; Clock::now() < until;) {
    std::this_thread::sleep_for(200ms);
    const int now = pelorin::testing::open_descriptor_count();
    if (now == count) break;
    count = now;
  }
  return count;
}

void serve_batch(int port, int size) {
  std::vector<std::unique_ptr<HttpConnection>> batch;
  for (int i = 0; i < size; ++i) {
    auto client = std::make_unique<HttpConnection>(port);
    const auto reply = client->send(pelorin::testing::get_request(port, media_path(), "bytes=0-65535"))
                           ? client->read_reply(30s)
                           : std::nullopt;
    if (!reply || reply->status != 206 || reply->body.size() != 65'536) fail("a window was not served");
    batch.push_back(std::move(client));
  }
}

// Median and 95th percentile, in milliseconds, of timed 1 MiB windows on
// one kept connection.
std::pair<double, double> range_latency(int port) {
  HttpConnection client(port);
  std::vector<double> millis;
  for (int i = 0; i < kTimedRequests; ++i) {
    const std::uint64_t start = (static_cast<std::uint64_t>(i) << 20) % (kFileBytes - (1u << 20));
    const std::string range = "bytes=" + std::to_string(start) + "-" + std::to_string(start + (1u << 20) - 1);
    const auto began = Clock::now();
    const auto reply = client.send(pelorin::testing::get_request(port, media_path(), range)) ? client.read_reply(30s)
                                                                                              : std::nullopt;
    if (!reply || reply->body.size() != (1u << 20)) fail("a 1 MiB window was not served");
    millis.push_back(std::chrono::duration<double, std::milli>(Clock::now() - began).count());
  }
  std::sort(millis.begin(), millis.end());
  return {millis[millis.size() / 2], millis[millis.size() * 95 / 100]};
}

// Clients that asked for `path` and will read the head of its answer only,
// so that every body waits on the server.
std::vector<std::unique_ptr<HttpConnection>> ask_without_reading(int port, const std::string& path) {
  std::vector<std::unique_ptr<HttpConnection>> held;
  for (int i = 0; i < kBuiltinHeld; ++i) {
    auto client = std::make_unique<HttpConnection>(port, 16384);
    if (!client->send(pelorin::testing::get_request(port, path))) fail("a request for a built-in file was not sent");
    held.push_back(std::move(client));
  }
  return held;
}

// The range latency of a request sent right behind unread requests for the
// built-in file at `path`, then while their answers are held, with the peak
// memory they add once the file's bytes have been read.
void latency_with_builtin_answers_held(int port, const std::string& label, const std::string& path) {
  HttpConnection warm_up(port);
  const auto whole = warm_up.send(pelorin::testing::get_request(port, path)) ? warm_up.read_reply(30s) : std::nullopt;
  if (!whole || whole->status != 200) fail("the built-in file was not served whole");
  const pelorin::testing::PeakMemoryGrowth growth;
  const auto held = ask_without_reading(port, path);
  HttpConnection behind(port);
  const auto began = Clock::now();
  const auto window = behind.send(pelorin::testing::get_request(port, media_path(), "bytes=0-1048575"))
                          ? behind.read_reply(60s)
                          : std::nullopt;
  if (!window || window->body.size() != (1u << 20)) fail("a 1 MiB window was not served");
  const double first = std::chrono::duration<double, std::milli>(Clock::now() - began).count();
  for (const auto& client : held) {
    const auto head = client->read_head(60s);
    if (!head || head->status != 200) fail("a built-in file was not answered");
  }
  const auto [median, p95] = range_latency(port);
  std::printf("%d unread %s answers of %zu bytes: 1 MiB range right behind them %.1f ms, then median %.3f ms, p95 "
              "%.3f ms while held; peak memory +%.1f MiB\n",
              kBuiltinHeld, label.c_str(), whole->body.size(), first, median, p95,
              static_cast<double>(growth.bytes()) / (1 << 20));
}

}  // namespace

int main() {
  char folder_template[] = "/tmp/pelorin-connections-bench-XXXXXX";
  if (!::mkdtemp(folder_template)) fail("no temporary folder");
  const fs::path folder = folder_template;
  const pelorin::ResolvedAttachment attachment{fs::canonical(make_file(folder)), "objects/media", "video/mp4", 0};
  const pelorin::AttachmentLookup lookup = [&](std::string_view session, std::string_view token)
      -> pelorin::Result<pelorin::ResolvedAttachment> {
    if (session != kSession || token != kToken) return pelorin::failure("Unknown attachment.");
    return attachment;
  };
  const pelorin::MediaHandler handler = pelorin::handle_graph_asset_request(
      [&] { return lookup; },
      pelorin::run_here_when(pelorin::LoopbackMediaServer::on_server_thread, [](auto, auto) {
        fail("work left the server's thread");
      }));
  auto server = pelorin::LoopbackMediaServer::start(handler);
  if (!server) fail(server.error());
  const int port = pelorin::testing::origin_port((*server)->origin());

  serve_batch(port, 1);
  const int before = settled_descriptor_count();
  const auto began = Clock::now();
  for (int served = 0; served < kConnections; served += kAtOnce) serve_batch(port, kAtOnce);
  const double seconds = std::chrono::duration<double>(Clock::now() - began).count();
  const int after = settled_descriptor_count();
  std::printf("%d kept connections with a 64 KiB window each, %d at a time: %.1f s\n", kConnections, kAtOnce,
              seconds);
  std::printf("open descriptors: %d before, %d after\n", before, after);

  const auto [alone_median, alone_p95] = range_latency(port);
  std::vector<std::unique_ptr<HttpConnection>> idle;
  for (int i = 0; i < kIdleHeld; ++i) idle.push_back(std::make_unique<HttpConnection>(port));
  std::this_thread::sleep_for(200ms);
  const auto [held_median, held_p95] = range_latency(port);
  std::printf("1 MiB range, %d requests: median %.3f ms, p95 %.3f ms alone; median %.3f ms, p95 %.3f ms with %d "
              "idle connections held\n",
              kTimedRequests, alone_median, alone_p95, held_median, held_p95, kIdleHeld);
  idle.clear();
  latency_with_builtin_answers_held(port, "whole", "/builtin/" + pelorin::testing::largest_builtin(".pdf"));
  latency_with_builtin_answers_held(port, "download",
                                    "/builtin/" + pelorin::testing::largest_builtin(".mp3") + "?download-name=a.mp3");
  server->reset();
  fs::remove_all(folder);
  return 0;
}
