/*
 * Converts revision records between JSON and compact text. Both accepted shapes, an object with
 * the three keys or a three-element array, meet in record_from_parts, which checks revision and
 * files but takes graph as it is. One producer, write_record, hands ordered pieces to a consumer,
 * so the same text can be collected into a string, streamed into a descriptor or written
 * atomically.
 */
#include "store/record.h"

#include "store/atomic_write.h"
#include "store/fd_io.h"
#include "store/json_text.h"

namespace pelorin {
namespace {

using nlohmann::json;

// Parsed JSON holds non-negative integers as unsigned, values built in code
// may hold them as signed.
bool is_non_negative_integer(const json& value) {
  // A negative signed value such as -1 fails, and a floating-point value such as 1.0 fails both
  // tests.
  return value.is_number_unsigned() ||
         (value.is_number_integer() && value.get<std::int64_t>() >= 0);
}

Result<std::uint64_t> revision_from_json(const json& value) {
  if (!is_non_negative_integer(value)) {
    return failure("key 'revision' must be a non-negative integer of at most 64 bits, but is " +
                   std::string(value.type_name()));
  }
  return value.get<std::uint64_t>();
}

Result<std::map<std::string, std::string>> files_from_json(const json& value) {
  const std::string wrong_type = "key 'files' must be an object of strings";
  if (!value.is_object()) return failure(wrong_type + ", but is " + value.type_name());
  std::map<std::string, std::string> files;
  // Keys of an nlohmann::json object iterate in sorted order, so the value named in a failure is
  // the first wrong one by key.
  for (const auto& [id, path] : value.items()) {
    if (!path.is_string()) {
      return failure(wrong_type + ", but '" + id + "' is " + path.type_name());
    }
    files.emplace(id, path.get<std::string>());
  }
  return files;
}

Result<Record> record_from_parts(const json& revision, const json& graph, const json& files) {
  Result<std::uint64_t> number = revision_from_json(revision);
  // Revision is checked before files, so a record wrong in both reports the revision.
  if (!number) return failure(number.error());
  Result<std::map<std::string, std::string>> map = files_from_json(files);
  if (!map) return failure(map.error());
  return Record{*number, graph, std::move(*map)};
}

Result<Record> record_from_object(const json& object) {
  for (const char* key : {"revision", "graph", "files"}) {
    if (!object.contains(key)) return failure("key '" + std::string(key) + "' not found");
  }
  // Presence was checked above, which the const operator[] of nlohmann::json requires.
  return record_from_parts(object["revision"], object["graph"], object["files"]);
}

void write_record(const Record& record, const OrderedObjectWriter::Consumer& consume) {
  OrderedObjectWriter(consume)
      .add("revision", record.revision)
      .add("graph", record.graph)
      .add("files", record.files)
      .finish();
}

}  // namespace

std::string record_to_json_text(const Record& record) {
  std::string text;
  write_record(record, [&text](std::string_view piece) { text += piece; });
  return text;
}

Status write_record_text(int fd, const Record& record, std::string* copy) {
  // The first failure is the answer; the pieces after it are not written.
  Status written = success();
  write_record(record, [&](std::string_view piece) {
    // After a failed write, later pieces still reach copy, which therefore always receives the
    // whole text.
    if (written) written = write_all(fd, piece);
    if (copy != nullptr) copy->append(piece);
  });
  return written;
}

Result<Record> record_from_json(const json& value) {
  if (value.is_object()) return record_from_object(value);
  if (value.is_array() && value.size() == 3) return record_from_parts(value[0], value[1], value[2]);
  if (value.is_array()) {
    return failure("a record array must hold 3 elements, but holds " + std::to_string(value.size()));
  }
  return failure("a record must be an object or an array, but is " + std::string(value.type_name()));
}

Status write_record_atomic(const std::filesystem::path& target, const Record& record) {
  // No copy is requested here, so the text is only streamed into the descriptor.
  return write_content_atomic(target, [&record](int fd) { return write_record_text(fd, record); });
}

}  // namespace pelorin
