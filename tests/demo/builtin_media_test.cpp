// The built-in media: lookup by exact attachment path, built-in references
// and the reference map of the example.
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "demo/builtin_demo.h"

namespace pelorin {
namespace {

using nlohmann::json;

// Reads a file of the demo folder as raw bytes; a file that cannot be opened yields an empty
// vector.
std::vector<unsigned char> read_demo_file(const std::string& relative) {
  std::ifstream in(std::string(PELORIN_DEMO_DIR) + "/" + relative, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Copies a span into a vector so that EXPECT_EQ can compare it with what read_demo_file answers.
std::vector<unsigned char> bytes_of(std::span<const unsigned char> span) { return {span.begin(), span.end()}; }

// Parses the embedded example on each call; at throws if the attachments member is missing.
json example_attachments() { return json::parse(builtin_example_json()).at("attachments"); }

// Checks that magic occurs at offset. The size test keeps the comparison inside bytes, and each
// char is cast to unsigned char so that magic bytes above 0x7F match where char is signed.
bool starts_with(std::span<const unsigned char> bytes, std::size_t offset, std::string_view magic) {
  if (bytes.size() < offset + magic.size()) return false;
  return std::equal(magic.begin(), magic.end(), bytes.begin() + static_cast<std::ptrdiff_t>(offset),
                    [](char a, unsigned char b) { return static_cast<unsigned char>(a) == b; });
}

// Whether the bytes begin the way a file of this MIME type does.
bool has_magic_of(const std::string& mime, std::span<const unsigned char> bytes) {
  if (mime == "image/jpeg") return starts_with(bytes, 0, "\xFF\xD8\xFF");
  if (mime == "image/gif") return starts_with(bytes, 0, "GIF8");
  if (mime == "application/pdf") return starts_with(bytes, 0, "%PDF-");
  if (mime == "audio/mpeg") {
    // Either an ID3 prefix, or a first byte of 0xFF with the top three bits of the second byte
    // set; size > 1 guards the read of bytes[1].
    return starts_with(bytes, 0, "ID3") || (bytes.size() > 1 && bytes[0] == 0xFF && (bytes[1] & 0xE0) == 0xE0);
  }
  // For this type the marker sits after four leading bytes, at offset 4.
  if (mime == "video/mp4") return starts_with(bytes, 4, "ftyp");
  // Any other MIME type fails, so a new kind of attachment in the example needs a case here.
  return false;
}

// For each of the 12 attachments, the embedded bytes must equal the file on disk and begin like a
// file of the declared MIME type.
TEST(BuiltinMedia, EveryAttachmentPathAnswersTheFileOnDiskOfItsKind) {
  const json attachments = example_attachments();
  ASSERT_EQ(attachments.size(), 12u);
  for (const json& attachment : attachments) {
    const std::string path = attachment.at("path");
    SCOPED_TRACE(path);
    const auto bytes = demo_asset(path);
    ASSERT_TRUE(bytes.has_value());
    EXPECT_EQ(bytes_of(*bytes), read_demo_file(path));
    EXPECT_TRUE(has_magic_of(attachment.at("mime"), *bytes));
  }
}

TEST(BuiltinMedia, TheTableHoldsExactlyTheAttachmentsOfTheExample) {
  std::set<std::string> attachment_paths;
  for (const json& attachment : example_attachments()) attachment_paths.insert(attachment.at("path"));
  std::set<std::string> table_paths;
  for (const EmbeddedFile& file : builtin_media_files()) table_paths.emplace(file.path);
  // Sets drop duplicates, so it is the size check below that rules out a path listed twice in the
  // table.
  EXPECT_EQ(table_paths, attachment_paths);
  EXPECT_EQ(builtin_media_files().size(), 12u);
}

TEST(BuiltinMedia, TheExampleTextIsTheDocumentOnDisk) {
  const std::vector<unsigned char> on_disk = read_demo_file("graph.json");
  // Compares byte for byte against graph.json in the demo folder.
  EXPECT_EQ(builtin_example_json(), std::string(on_disk.begin(), on_disk.end()));
}

// Lookup is by exact string. Changed case, other separators, a leading slash or ./, spaces, dot
// segments, a doubled slash, a cut extension, a trailing NUL, a prefix, a folder alone and the
// empty string must all miss.
TEST(BuiltinMedia, PathsThatOnlyResembleABuiltinPathAnswerNothing) {
  const std::string path = "assets/images/exhibit-7-thinner-drum.jpg";
  ASSERT_TRUE(demo_asset(path).has_value());
  // The path has 40 characters, so the near miss built with length 41 keeps its trailing NUL
  // instead of stopping at it.
  const std::vector<std::string> near_misses = {
      "assets/images/Exhibit-7-thinner-drum.jpg",
      "ASSETS/IMAGES/EXHIBIT-7-THINNER-DRUM.JPG",
      "assets\\images\\exhibit-7-thinner-drum.jpg",
      "assets/images\\exhibit-7-thinner-drum.jpg",
      "/assets/images/exhibit-7-thinner-drum.jpg",
      "assets/images/exhibit-7-thinner-drum.jpg ",
      " assets/images/exhibit-7-thinner-drum.jpg",
      "./assets/images/exhibit-7-thinner-drum.jpg",
      "assets/images/../images/exhibit-7-thinner-drum.jpg",
      "assets//images/exhibit-7-thinner-drum.jpg",
      "assets/images/exhibit-7-thinner-drum.jp",
      std::string("assets/images/exhibit-7-thinner-drum.jpg\0", 41),
      "builtin/assets/images/exhibit-7-thinner-drum.jpg",
      "graph.json",
      "assets/images/",
      "",
  };
  for (const std::string& candidate : near_misses) {
    EXPECT_FALSE(demo_asset(candidate).has_value()) << '"' << candidate << '"';
  }
}

// A reference answers only when it is builtin: followed by exactly the path it is asked for, and
// that path is in the table. A changed prefix case, an added space or slash, a bare path or
// another path all fail.
TEST(BuiltinMedia, ABuiltinReferenceStandsOnlyForTheFileOfItsOwnPath) {
  const std::string path = "assets/documents/fire-brigade-incident-report.pdf";
  const std::string other = "assets/audio/ottilie-brisk-witness-statement.mp3";
  const std::string unknown = "assets/documents/not-in-the-case.pdf";
  struct Case {
    std::string reference;
    std::string path;
    bool answers;
  };
  const std::vector<Case> cases = {
      {"builtin:" + path, path, true},
      {"builtin:" + other, path, false},
      {path, path, false},
      {"builtin:", path, false},
      {"builtin:", "", false},
      {"Builtin:" + path, path, false},
      {"builtin:" + path + " ", path, false},
      {"builtin:/" + path, path, false},
      {"builtin:" + unknown, unknown, false},
      {"", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reference + " for " + c.path);
    const auto bytes = builtin_attachment_bytes(c.reference, c.path);
    ASSERT_EQ(bytes.has_value(), c.answers);
    if (c.answers) {
      // Comparing data pointers shows that the answered bytes are the very span demo_asset gives,
      // not a copy.
      EXPECT_EQ(bytes->data(), demo_asset(c.path)->data());
    }
  }
}

// Each attachment id must map to builtin: plus its own path, and that reference must resolve.
TEST(BuiltinMedia, TheExampleReferencesResolveToEveryAttachment) {
  const json attachments = example_attachments();
  const std::map<std::string, std::string> references = builtin_references(attachments);
  ASSERT_EQ(references.size(), attachments.size());
  for (const json& attachment : attachments) {
    const std::string path = attachment.at("path");
    const auto reference = references.find(attachment.at("id"));
    ASSERT_NE(reference, references.end()) << path;
    EXPECT_EQ(reference->second, "builtin:" + path);
    EXPECT_TRUE(builtin_attachment_bytes(reference->second, path).has_value()) << path;
  }
}

// Non-objects, a numeric id, and a missing or null path are skipped, and mime is ignored. When an
// id repeats, the later element replaces the earlier one.
TEST(BuiltinMedia, ReferencesSkipElementsThatNameNoFile) {
  const json attachments = json::parse(R"([
    {"id": "a", "path": "assets/a.png"},
    5, "assets/b.png", null, [], {},
    {"id": 1, "path": "assets/c.png"},
    {"id": "d"},
    {"id": "e", "path": null},
    {"id": "f", "path": "assets/f.pdf", "mime": "application/pdf"},
    {"id": "a", "path": "assets/a2.png"}
  ])");
  const std::map<std::string, std::string> expected = {
      {"a", "builtin:assets/a2.png"},  // later elements are taken in order
      {"f", "builtin:assets/f.pdf"},
  };
  EXPECT_EQ(builtin_references(attachments), expected);
  // An object or null given in place of an array yields an empty map.
  EXPECT_TRUE(builtin_references(json::object()).empty());
  EXPECT_TRUE(builtin_references(json()).empty());
}

}  // namespace
}  // namespace pelorin
