// The ZIP64 threshold of attachment entries, on real multi-gigabyte files.
// The stored objects are sparse, but the archive is written in full, so the
// test needs room on a real disk and skips itself otherwise.
#include <gtest/gtest.h>
#include <sys/statvfs.h>
#include <sys/vfs.h>
#include <linux/magic.h>

#include "export/export_presentation.h"
#include "export_fixture.h"

namespace pelorin::testing {
namespace {

namespace fs = std::filesystem;

// Exports a project with one sparse attachment of the size under test, then checks the archive. It
// checks the listed size, reads back the small entry that follows, looks for a ZIP64 extra field
// in the large entry's local header and runs unzip -t. Each size is tried in turn, and
// reason_to_skip runs first because the archive is written in full.
constexpr std::uint64_t kRequiredFreeBytes = 12'000'000'000;

std::optional<std::string> reason_to_skip(const fs::path& folder) {
  struct statfs kind {};
  // tmpfs keeps its files in memory, and the archive here is not sparse.
  if (::statfs(folder.c_str(), &kind) == 0 && kind.f_type == TMPFS_MAGIC) return "the temporary folder is tmpfs";
  struct statvfs space {};
  if (::statvfs(folder.c_str(), &space) != 0) return "the free space is unknown";
  // f_bavail counts the blocks free to an unprivileged user, each f_frsize bytes long.
  if (static_cast<std::uint64_t>(space.f_bavail) * space.f_frsize < kRequiredFreeBytes) {
    return "less than 12 GB free";
  }
  return std::nullopt;
}

class Zip64Export : public ExportTest {};

TEST_F(Zip64Export, EntriesBeyond4294967294BytesUseZip64AndTheArchiveReadsBack) {
  if (std::optional<std::string> reason = reason_to_skip(out_)) GTEST_SKIP() << *reason;
  const struct {
    std::uint64_t size;
    // 4,294,967,295 is 0xFFFFFFFF, the value ZIP reserves to say the real size is in the ZIP64
    // extra field. So only the second size needs ZIP64.
    bool zip64;
  } cases[] = {{4'294'967'294u, false}, {4'294'967'295u, true}};
  const std::string head = "start of a large file";
  const std::string small = "the small file after the large one";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.size);
    // Each case starts from a fresh project.
    fs::remove_all(root_ / "projects");
    open_project({sparse_attachment("asset-big", "assets/big.bin", head, c.size), {"asset-small", "assets/small.txt", small}});
    const fs::path target = out_ / "Big.zip";
    dialogs_.save_target = target;
    ASSERT_EQ(error_of(export_presentation_blocking(library_, dialogs_, events_, session_, revision_, "Big", cancel_,
                                                    "<title>__PRESENTATION_TITLE__</title>__PRESENTATION_DATA__\n")),
              std::nullopt);

    const std::vector<ZipEntryInfo> entries = zip_entries(target);
    ASSERT_EQ(entries.size(), 5u);
    EXPECT_EQ(entries[3].name, "Big/assets/big.bin");
    EXPECT_EQ(entries[3].size, c.size);
    EXPECT_EQ(zip_entry_bytes(target, "Big/assets/small.txt"), small)
        << "the entry after the large one is found through the ZIP64 central directory";
    // Offset of the fourth entry's local header: each earlier entry adds its 30-byte fixed header,
    // its name ("Big/" is 4 bytes, "Big/assets/" is 11) and its stored data. This holds only while
    // those headers carry no extra field.
    const std::uint64_t big_header = (30 + 4) + (30 + 11) + (30 + 12 + entries[2].size);
    EXPECT_EQ(local_header_has_zip64(target, big_header), c.zip64);
    std::string output;
    EXPECT_EQ(run_program({"unzip", "-t", target.string()}, &output), 0) << output;
    // Only one multi-gigabyte archive is kept on disk at a time.
    fs::remove(target);
  }
}

}  // namespace
}  // namespace pelorin::testing
