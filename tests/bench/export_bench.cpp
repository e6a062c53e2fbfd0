// Times the editable backup and the presentation ZIP of 1 GiB of attachments
// against copying the same files with `cp` followed by `sync`, on the same
// disk. Both exports read their output back to verify it, so the aim is a
// ratio of at most 2.5 each. Usage: export_bench [folder on the disk to test]
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "../export/export_fixture.h"
#include "backup/export_editable.h"
#include "export/export_presentation.h"

namespace {

namespace fs = std::filesystem;
using namespace pelorin;
namespace fixture = pelorin::testing;
using Clock = std::chrono::steady_clock;

constexpr std::size_t kFiles = 8;
constexpr std::size_t kFileBytes = 128u * 1024 * 1024;  // 8 x 128 MiB = 1 GiB
constexpr int kRounds = 5;

// Notes when the backup's phases begin: copying at "Preparing backup…",
// verifying at the first event with finishing true, publishing at the
// committing event.
class PhaseClock final : public EventSink {
 public:
  void emit(std::string, std::string payload_json) override {
    const nlohmann::json progress = nlohmann::json::parse(payload_json)["progress"];
    if (progress.is_null()) return;
    if (progress["file"] == "Preparing backup\u2026") copying = Clock::now();
    if (progress["finishing"] == true && verifying < copying) verifying = Clock::now();
    if (progress["committing"] == true) publishing = Clock::now();
  }
  Clock::time_point copying, verifying, publishing;
};

double between(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double>(to - from).count();
}

// Bytes that no file system can store as holes or deduplicate.
std::string file_bytes(std::size_t seed) {
  std::string bytes(kFileBytes, '\0');
  std::uint64_t state = 0x9E3779B97F4A7C15u * (seed + 1);
  for (std::size_t i = 0; i + 8 <= bytes.size(); i += 8) {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    std::memcpy(&bytes[i], &state, 8);
  }
  return bytes;
}

// Removing the former outputs frees a gigabyte or more, which the disk may
// still be working on; each timing starts on a quiet disk.
void settle_after_removing(const fs::path& folder) {
  fs::remove_all(folder);
  ::sync();
  ::sleep(2);
}

double seconds(const std::function<void()>& work) {
  const Clock::time_point start = Clock::now();
  work();
  return std::chrono::duration<double>(Clock::now() - start).count();
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

void require(bool ok, const std::string& what) {
  if (ok) return;
  std::fprintf(stderr, "export_bench: %s\n", what.c_str());
  std::exit(1);
}

class Bench : public fixture::ExportTest {
 public:
  void TestBody() override {}

  void run() {
    std::vector<fixture::TestAttachment> attachments;
    for (std::size_t i = 0; i < kFiles; ++i) {
      attachments.emplace_back("asset-" + std::to_string(i), "assets/files/f" + std::to_string(i) + ".bin",
                               file_bytes(i));
    }
    open_project(attachments);
    std::string sources;
    for (std::size_t i = 0; i < kFiles; ++i) sources += " '" + stored_file("asset-" + std::to_string(i)).string() + "'";
    ::sync();

    std::vector<double> copy, backup, zip, backup_copying, backup_verifying;
    for (int round = 0; round < kRounds; ++round) {
      settle_after_removing(out_);
      fs::create_directories(out_ / "copy");
      copy.push_back(seconds([&] {
        require(std::system(("cp" + sources + " '" + (out_ / "copy").string() + "' && sync").c_str()) == 0, "cp");
      }));
      settle_after_removing(out_ / "copy");
      dialogs_.folder = out_;
      fs::path backup_folder;
      backup.push_back(seconds([&] {
        auto written = export_editable_blocking(library_, dialogs_, phases_, session_, revision_, "bench", cancel_);
        require(written.ok() && written->has_value(), "backup failed");
        backup_folder = **written;
      }));
      backup_copying.push_back(between(phases_.copying, phases_.verifying));
      backup_verifying.push_back(between(phases_.verifying, phases_.publishing));
      settle_after_removing(backup_folder);
      dialogs_.save_target = out_ / "Bench.zip";
      zip.push_back(seconds([&] {
        require(export_presentation_blocking(library_, dialogs_, phases_, session_, revision_, "Bench", cancel_,
                                             "<title>__PRESENTATION_TITLE__</title>__PRESENTATION_DATA__\n")
                    .ok(),
                "presentation failed");
      }));
    }
    const double floor = median(copy);
    std::printf("cp + sync of 1 GiB:    %.3f s\n", floor);
    std::printf("editable backup:       %.3f s  ratio %.2f (aim <= 2.5)\n", median(backup), median(backup) / floor);
    std::printf("  of which copying %.3f s, verifying %.3f s\n", median(backup_copying), median(backup_verifying));
    std::printf("presentation ZIP:      %.3f s  ratio %.2f (aim <= 2.5)\n", median(zip), median(zip) / floor);
  }

 private:
  PhaseClock phases_;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1) setenv("TMPDIR", argv[1], 1);
  Bench bench;
  bench.run();
  return 0;
}
