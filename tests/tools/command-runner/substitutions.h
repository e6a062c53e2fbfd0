#pragma once
// The runner's placeholders in a call's arguments, filled in from earlier
// answers: @session (a JSON string) and @revision (a JSON number) of the
// last ProjectPayload answered, @token:<attachment id> the token of that
// attachment in it, @pick:<n> the token of the n-th record (from 1) of the
// last pick_attachments answer.
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>

#include "common/result.h"

namespace pelorin::runner {

class Substitutions {
 public:
  // Remembers what an answer of `command` offers to later calls.
  void remember(const std::string& command, const std::string& answer_json);
  // `args` with every placeholder replaced, or why one cannot be.
  Result<std::string> fill(const std::string& args) const;

 private:
  Result<std::string> value_of(const std::string& placeholder) const;

  mutable std::mutex mutex_;
  nlohmann::json payload_;  // null until a ProjectPayload was answered
  nlohmann::json picked_ = nlohmann::json::array();
};

}  // namespace pelorin::runner
