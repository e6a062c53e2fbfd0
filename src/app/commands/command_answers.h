#pragma once
// Command answers as the compact JSON text that the page receives.
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "common/result.h"
#include "store/payload.h"

namespace pelorin {

Result<std::string> json_answer(const Result<nlohmann::json>& value);
// Nothing answers null.
Result<std::string> payload_answer(const Result<std::optional<ProjectPayload>>& payload);
Result<std::string> payload_answer(const Result<ProjectPayload>& payload);
Result<std::string> asset_records_answer(const Result<std::vector<AssetRecord>>& records);
// Done answers null.
Result<std::string> null_answer(const Status& status);

}  // namespace pelorin
