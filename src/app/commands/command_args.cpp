/*
 * Decodes one call's JSON argument object key by key: the constructor parses once, member looks a
 * key up, and each typed getter checks and converts it. Every failure is wrapped by invalid with
 * the key and the command's name. Text that did not parse makes every later lookup fail with the
 * parser's message instead.
 */
#include "app/commands/command_args.h"

#include <map>

#include "store/json_read.h"
#include "store/json_text.h"

namespace pelorin {

namespace {

// Converts with the JSON reader and answers its own description of a type
// mismatch.
template <typename T>
Result<T> convert(const nlohmann::json& value) {
  // A type mismatch from get<T> becomes a failure carrying the library's own exception text
  // instead of escaping.
  try {
    return value.get<T>();
  } catch (const nlohmann::json::exception& error) {
    return failure(json_error_text(error));
  }
}

// Only unsigned integers and a signed zero pass; 5.0 and -1 both fail.
bool is_unsigned_integer(const nlohmann::json& value) {
  // The reader keeps non-negative integers unsigned; "-0" reads as a signed 0.
  return value.is_number_unsigned() || (value.is_number_integer() && value.get<std::int64_t>() == 0);
}

}  // namespace

// Keeps either the parsed value or the parse error without throwing; the error shows only once a
// key is asked for.
CommandArgs::CommandArgs(std::string command, std::string_view args_json) : command_(std::move(command)) {
  Result<nlohmann::json> parsed = parse_json_text(args_json);
  if (parsed) {
    args_ = std::move(*parsed);
  } else {
    parse_error_ = parsed.error();
  }
}

// Key id, command open_project and description x give "invalid args `id` for command
// `open_project`: x".
Error CommandArgs::invalid(std::string_view key, std::string_view description) const {
  return failure("invalid args `" + std::string(key) + "` for command `" + command_ + "`: " +
                 std::string(description));
}

Result<const nlohmann::json*> CommandArgs::member(std::string_view key, bool null_is_absent) const {
  if (parse_error_) return invalid(key, *parse_error_);
  // Arguments that are not an object, such as an array, make every key absent rather than a type
  // error.
  if (!args_.is_object()) return static_cast<const nlohmann::json*>(nullptr);
  auto found = args_.find(key);
  if (found == args_.end() || (null_is_absent && found->is_null())) return static_cast<const nlohmann::json*>(nullptr);
  return &*found;
}

// An absent key fails with e.g. "command open_project missing required key id".
Result<nlohmann::json> CommandArgs::any(std::string_view key) const {
  auto value = member(key, false);
  if (!value) return Error{value.error()};
  if (!*value) return invalid(key, "command " + command_ + " missing required key " + std::string(key));
  return **value;
}

// After the presence check through any, moves the stored member out of args_, leaving a moved-from
// value there for that key.
Result<nlohmann::json> CommandArgs::take_any(std::string_view key) {
  auto value = any(key);
  if (!value) return value;
  return std::move(args_[std::string(key)]);
}

Result<std::optional<std::string>> CommandArgs::optional_string(std::string_view key) const {
  auto value = member(key, true);
  if (!value) return Error{value.error()};
  if (!*value) return std::optional<std::string>();
  auto text = convert<std::string>(**value);
  if (!text) return invalid(key, text.error());
  return std::optional<std::string>(std::move(*text));
}

Result<std::string> CommandArgs::string(std::string_view key) const {
  auto value = any(key);
  if (!value) return Error{value.error()};
  auto text = convert<std::string>(*value);
  if (!text) return invalid(key, text.error());
  return text;
}

Result<std::optional<std::uint64_t>> CommandArgs::optional_u64(std::string_view key) const {
  auto value = member(key, true);
  if (!value) return Error{value.error()};
  if (!*value) return std::optional<std::uint64_t>();
  const nlohmann::json& number = **value;
  // The number check comes first so a string or bool gets a type message; the integer check then
  // rejects 1.5 or -3, quoting the value's compact text.
  if (!number.is_number()) return invalid(key, "type must be number, but is " + std::string(number.type_name()));
  if (!is_unsigned_integer(number)) {
    return invalid(key, "number must be an unsigned 64-bit integer, but is " + compact_json(number));
  }
  return std::optional<std::uint64_t>(number.get<std::uint64_t>());
}

Result<std::uint64_t> CommandArgs::u64(std::string_view key) const {
  auto value = any(key);
  if (!value) return Error{value.error()};
  // Null passes any but is rejected here, since optional_u64 would read it as absent.
  if (value->is_null()) return invalid(key, "type must be number, but is null");
  // The key is looked up a second time, through optional_u64, for the numeric checks.
  auto number = optional_u64(key);
  if (!number) return Error{number.error()};
  return **number;
}

Result<AttachmentReferences> CommandArgs::object_of_strings(std::string_view key) const {
  auto value = any(key);
  if (!value) return Error{value.error()};
  // Arrays and scalars get a type message before the conversion, which then reports any member it
  // cannot turn into a string.
  if (!value->is_object()) return invalid(key, "type must be object, but is " + std::string(value->type_name()));
  auto references = convert<AttachmentReferences>(*value);
  if (!references) return invalid(key, references.error());
  return references;
}

}  // namespace pelorin
