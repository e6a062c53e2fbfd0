/*
 * Turns command results into the JSON text the page receives; every helper passes an error through
 * unchanged.
 */
#include "app/commands/command_answers.h"

#include "store/json_text.h"

namespace pelorin {

namespace {

// The JSON text of null, answered both for an absent payload and for a done status.
constexpr const char* kNull = "null";

}  // namespace

Result<std::string> json_answer(const Result<nlohmann::json>& value) {
  if (!value) return Error{value.error()};
  return compact_json(*value);
}

Result<std::string> payload_answer(const Result<std::optional<ProjectPayload>>& payload) {
  if (!payload) return Error{payload.error()};
  // A lookup that succeeded but found nothing answers null rather than an error.
  if (!*payload) return std::string(kNull);
  return project_payload_response(**payload);
}

Result<std::string> payload_answer(const Result<ProjectPayload>& payload) {
  if (!payload) return Error{payload.error()};
  return project_payload_response(*payload);
}

Result<std::string> asset_records_answer(const Result<std::vector<AssetRecord>>& records) {
  if (!records) return Error{records.error()};
  return asset_record_list_response(*records);
}

Result<std::string> null_answer(const Status& status) {
  if (!status) return Error{status.error()};
  return std::string(kNull);
}

}  // namespace pelorin
