#pragma once
// Decoding one call's JSON arguments by kind. Every getter answers the value
// or the whole rejection text of the call, "invalid args `{key}` for command
// `{command}`: {description}", so that a command stops at its first bad key.
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "common/result.h"
#include "store/project_library.h"

namespace pelorin {

class CommandArgs {
 public:
  // `args_json` is the page's argument object as JSON text. Text that does
  // not parse is kept as the reason why every key fails.
  CommandArgs(std::string command, std::string_view args_json);

  const std::string& command() const { return command_; }

  Result<std::string> string(std::string_view key) const;
  // Absent or null: nothing.
  Result<std::optional<std::string>> optional_string(std::string_view key) const;
  // A JSON number written without fraction or exponent, 0 to 2^64 - 1.
  Result<std::uint64_t> u64(std::string_view key) const;
  Result<std::optional<std::uint64_t>> optional_u64(std::string_view key) const;
  // Any value, null included; only an absent key fails.
  Result<nlohmann::json> any(std::string_view key) const;
  Result<AttachmentReferences> object_of_strings(std::string_view key) const;

  // Hands the value of `key` over without copying it (a large graph).
  Result<nlohmann::json> take_any(std::string_view key);

 private:
  // The member `key`; nothing when absent (or null, when `null_is_absent`).
  Result<const nlohmann::json*> member(std::string_view key, bool null_is_absent) const;
  Error invalid(std::string_view key, std::string_view description) const;

  std::string command_;
  nlohmann::json args_;
  std::optional<std::string> parse_error_;
};

}  // namespace pelorin
