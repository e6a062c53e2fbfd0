// Times the media handler alone serving 2,000 sequential 1 MiB range
// requests of a 64 MiB file: lookup, open, pread of the window, headers.
// The page cache is warmed first, so the figure is the handler's own cost,
// to compare later with the loopback server and a plain HTTP server.
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "media/graph_asset.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// A 1 MiB window; the file holds kWindows of them, so 64 MiB.
constexpr std::uint64_t kWindow = 1'048'576;
constexpr std::uint64_t kWindows = 64;
constexpr int kRequests = 2000;
// The lookup below answers the attachment only for this session and token.
constexpr std::string_view kSession = "6c0e8a1e-3b7d-4f2a-9d5e-1a2b3c4d5e6f";
constexpr std::string_view kToken = "0f9e8d7c-6b5a-4c3d-8e1f-2a3b4c5d6e7f";

// Byte i of window w is (i + w) % 251, so each window's content is shifted by one from the last.
fs::path make_file(const fs::path& folder) {
  const fs::path path = folder / "media.bin";
  std::string window(kWindow, '\0');
  std::ofstream out(path, std::ios::binary);
  for (std::uint64_t w = 0; w < kWindows; ++w) {
    for (std::size_t i = 0; i < window.size(); ++i) window[i] = static_cast<char>((i + w) % 251);
    out.write(window.data(), static_cast<std::streamsize>(window.size()));
  }
  return path;
}

double micros(Clock::duration duration) { return std::chrono::duration<double, std::micro>(duration).count(); }

double percentile(std::vector<double> sorted, double fraction) {
  return sorted[static_cast<std::size_t>(fraction * static_cast<double>(sorted.size() - 1))];
}

}  // namespace

int main() {
  std::string pattern = (fs::temp_directory_path() / "pelorin-media-bench-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) return 1;
  const fs::path folder = pattern;
  const fs::path file = make_file(folder);

  // The attachment points at the canonical path of the generated file.
  const pelorin::ResolvedAttachment attachment{fs::canonical(file), "objects/media", "video/mp4", 0};
  const pelorin::AttachmentLookup lookup = [&](std::string_view session, std::string_view token)
      -> pelorin::Result<pelorin::ResolvedAttachment> {
    if (session != kSession || token != kToken) return pelorin::failure("Unknown attachment.");
    return attachment;
  };
  // The request path is "/" + session + "/" + token, the form the lookup matches.
  const std::string path = "/" + std::string(kSession) + "/" + std::string(kToken);

  std::vector<double> latencies;
  latencies.reserve(kRequests);
  std::uint64_t served = 0;
  // round starts at -kWindows, so the first 64 requests read each window once to warm the page
  // cache and are not recorded.
  for (int round = -static_cast<int>(kWindows); round < kRequests; ++round) {  // the first pass warms the cache
    // start is ((round + 64) % 64) * 1 MiB: round -64 and round 0 both give 0, round 5 gives 5
    // MiB, and it wraps after 63.
    const std::uint64_t start = static_cast<std::uint64_t>(round + static_cast<int>(kWindows)) % kWindows * kWindow;
    // The range is open-ended, yet the check below requires a body of exactly one window, so each
    // answer must be cut to 1 MiB.
    const std::string range = "bytes=" + std::to_string(start) + "-";
    const Clock::time_point begin = Clock::now();
    const pelorin::AssetResponse response = pelorin::serve_graph_asset({"GET", path, range}, lookup);
    const Clock::duration took = Clock::now() - begin;
    // Any status other than 206 or a body of another size stops the run with status 1.
    if (response.status != 206 || pelorin::body_bytes(response.body).size() != kWindow) {
      std::fprintf(stderr, "unexpected answer %u at %s\n", response.status, range.c_str());
      return 1;
    }
    if (round >= 0) {
      latencies.push_back(micros(took));
      served += kWindow;
    }
  }
  fs::remove_all(folder);

  // Sorting gives the percentiles, with the minimum at the front and the maximum at the back.
  std::sort(latencies.begin(), latencies.end());
  double total = 0;
  for (double latency : latencies) total += latency;
  std::printf("media handler: %d sequential 1 MiB range requests of a %llu MiB file\n", kRequests,
              static_cast<unsigned long long>(kWindows));
  std::printf("  median %.1f us, p90 %.1f us, p99 %.1f us, min %.1f us, max %.1f us\n", percentile(latencies, 0.5),
              percentile(latencies, 0.9), percentile(latencies, 0.99), latencies.front(), latencies.back());
  // Served MiB are divided by the summed handler time only, leaving out the loop's own work; 2000
  // MiB over 1 s of summed latency gives 2000 MiB/s.
  std::printf("  throughput %.0f MiB/s\n", static_cast<double>(served) / kWindow / (total / 1e6));
  return 0;
}
