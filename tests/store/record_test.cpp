/*
 * Tests reading and writing of a record. The writer emits the keys revision, graph and files in
 * that order, with object keys in byte order. The reader accepts an object with its keys in any
 * order and extra keys, or a three-element array, and reports wrong shapes in its own words. The
 * atomic write streams the text in pieces and leaves the former file in place when it fails.
 */
#include "store/record.h"

#include <gtest/gtest.h>

#include "file_size_limit.h"
#include "store/json_read.h"
#include "store/json_text.h"
#include "temp_folder.h"

namespace pelorin {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// The file keys "a" and "B" make byte order ("B" before "a") differ from alphabetical order.
const Record kRecord{7, {{"graph", {{"id", "g"}}}, {"attachments", json::array()}},
                     {{"a", "objects/1"}, {"B", "objects/2"}}};

TEST(RecordTest, WrittenWithFixedKeyOrderAndFilesInByteOrder) {
  // The graph's keys are sorted as well, so "attachments" comes before "graph".
  EXPECT_EQ(record_to_json_text(kRecord),
            "{\"revision\":7,\"graph\":{\"attachments\":[],\"graph\":{\"id\":\"g\"}},"
            "\"files\":{\"B\":\"objects/2\",\"a\":\"objects/1\"}}");
}

TEST(RecordTest, ReadsObjectsInAnyKeyOrderWithExtraKeysAndThreeElementArrays) {
  const json files = {{"a", "objects/1"}, {"B", "objects/2"}};
  const json forms[] = {
      {{"files", files}, {"graph", kRecord.graph}, {"note", "x"}, {"revision", 7}},
      json::array({7, kRecord.graph, files}),
  };
  for (const json& form : forms) {
    SCOPED_TRACE(form.dump());
    Result<Record> record = record_from_json(form);
    ASSERT_TRUE(record) << record.error();
    // The records are compared through their written text, which is the same for every form read.
    EXPECT_EQ(record_to_json_text(*record), record_to_json_text(kRecord));
  }
}

TEST(RecordTest, WrongShapesFailWithReaderText) {
  struct Case {
    const char* text;
    const char* message;
  };
  // The revision must be a non-negative integer that fits in 64 bits: -1, 1.0 and 2^64 are
  // refused, and every message names the key and the JSON type found.
  const Case cases[] = {
      {R"({"graph":{},"files":{}})", "key 'revision' not found"},
      {R"({"revision":1,"files":{}})", "key 'graph' not found"},
      {R"({"revision":1,"graph":{}})", "key 'files' not found"},
      {R"({"revision":-1,"graph":{},"files":{}})",
       "key 'revision' must be a non-negative integer of at most 64 bits, but is number"},
      {R"({"revision":1.0,"graph":{},"files":{}})",
       "key 'revision' must be a non-negative integer of at most 64 bits, but is number"},
      {R"({"revision":18446744073709551616,"graph":{},"files":{}})",
       "key 'revision' must be a non-negative integer of at most 64 bits, but is number"},
      {R"({"revision":"1","graph":{},"files":{}})",
       "key 'revision' must be a non-negative integer of at most 64 bits, but is string"},
      {R"({"revision":1,"graph":{},"files":[]})",
       "key 'files' must be an object of strings, but is array"},
      {R"({"revision":1,"graph":{},"files":{"a":1}})",
       "key 'files' must be an object of strings, but 'a' is number"},
      {R"([1,{}])", "a record array must hold 3 elements, but holds 2"},
      {R"([1,{},{},4])", "a record array must hold 3 elements, but holds 4"},
      {R"("record")", "a record must be an object or an array, but is string"},
      {R"(null)", "a record must be an object or an array, but is null"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Result<Record> record = record_from_json(json::parse(c.text));
    ASSERT_FALSE(record);
    EXPECT_EQ(record.error(), c.message);
  }
}

TEST(RecordTest, LargestRevisionSurvivesAWriteAndRead) {
  testing::TempFolder folder;
  Record record = kRecord;
  // The largest 64-bit value must come back without loss or a change of type.
  record.revision = UINT64_MAX;
  ASSERT_TRUE(write_record_atomic(folder / "current.json", record));

  Result<json> text = read_json_limited(folder / "current.json", kRecordFileLimit);
  ASSERT_TRUE(text) << text.error();
  Result<Record> back = record_from_json(*text);
  ASSERT_TRUE(back) << back.error();
  EXPECT_EQ(back->revision, UINT64_MAX);
  EXPECT_EQ(back->graph, record.graph);
  EXPECT_EQ(back->files, record.files);
  // The file holds exactly the writer's text.
  EXPECT_EQ(testing::read_text(folder / "current.json"), record_to_json_text(record));
}

// A graph of a few hundred kilobytes whose escapes, multi-byte characters
// and invalid bytes fall on every offset, so that some straddle the points
// where the text is handed on in pieces.
json straddling_graph() {
  json nodes = json::array();
  std::string notes;
  // notes grows on every pass; each node holds its last 90 bytes, which can start in the middle of
  // a multi-byte sequence or an escape.
  for (int i = 0; i < 3000; ++i) {
    notes += "caf\xC3\xA9 \"q\" \\ \n\x01 \xF0\x9F\x93\x8E \xff";
    nodes.push_back({{"id", "n" + std::to_string(i)},
                     {"notes", notes.substr(notes.size() > 90 ? notes.size() - 90 : 0)},
                     {"x", i * 0.1},
                     {"n", -i},
                     {"big", UINT64_MAX - static_cast<std::uint64_t>(i)},
                     {"empty", {{"a", json::array()}, {"o", json::object()}, {"z", nullptr}}}});
  }
  // The title holds the whole notes string, which makes the text large.
  return {{"graph", {{"id", "g"}, {"title", notes}}}, {"nodes", nodes}};
}

// The record as it was formerly built whole: each value written by itself
// and joined.
std::string joined_record_text(const Record& record) {
  return "{\"revision\":" + std::to_string(record.revision) + ",\"graph\":" + compact_json(record.graph) +
         ",\"files\":" + compact_json(record.files) + "}";
}

TEST(RecordTest, StreamedRecordHasTheBytesOfTheJoinedText) {
  const Record record{UINT64_MAX, straddling_graph(), {{"\xC3\xA9", "objects/1"}, {"a\"b", "objects/2"}}};
  const std::string expected = joined_record_text(record);
  // More than 256 KiB, so the streamed write hands the text on in several pieces.
  ASSERT_GT(expected.size(), 4u * 64 * 1024);

  EXPECT_EQ(record_to_json_text(record), expected);
  testing::TempFolder folder;
  ASSERT_TRUE(write_record_atomic(folder / "current.json", record));
  EXPECT_EQ(testing::read_text(folder / "current.json"), expected);
}

TEST(RecordTest, FailedStreamKeepsTheFormerFile) {
  testing::TempFolder folder;
  const fs::path target = folder / "current.json";
  testing::write_text(target, "former");
  const Record record{2, straddling_graph(), {}};

  Status written = success();
  {
    // Past the first piece, so that the failure comes in the middle.
    testing::FileSizeLimit limit(100 * 1024);
    written = write_record_atomic(target, record);
  }
  ASSERT_FALSE(written);
  // The failure comes from the operating system's file size limit.
  EXPECT_EQ(written.error(), "File too large (os error 27)");
  // The target keeps its former bytes.
  EXPECT_EQ(testing::read_text(target), "former");
  // No temporary file is left in the folder.
  EXPECT_TRUE(testing::temp_file_names(folder.path()).empty());
}

}  // namespace
}  // namespace pelorin
