/*
 * Fills placeholders in a call's arguments with JSON text taken from earlier answers. remember()
 * is fed each answer and keeps the last project payload and the last pick_attachments array.
 * fill() scans the arguments, and value_of() turns each placeholder into compact JSON or a
 * failure. Both sides lock mutex_, so answers and calls may come from different threads.
 */
#include "substitutions.h"

#include "store/json_text.h"

namespace pelorin::runner {

namespace {

// Any answer object with all four keys counts as a project payload, whatever command produced it.
bool is_project_payload(const nlohmann::json& value) {
  return value.is_object() && value.contains("graph") && value.contains("revision") && value.contains("session") &&
         value.contains("assets");
}

constexpr std::string_view kPlaceholders[] = {"@session", "@revision", "@token:", "@pick:"};

// Only these prefixes start a placeholder, so an '@' in other text, as in "a@b", is copied
// unchanged.
bool starts_placeholder(std::string_view text) {
  for (std::string_view name : kPlaceholders) {
    if (text.starts_with(name)) return true;
  }
  return false;
}

bool is_placeholder_char(char c) {
  // A placeholder ends at the first other character; in "[@session,@revision]" the comma and the
  // bracket end them.
  return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.' || c == ':';
}

// The token of the asset that stands at the attachment's index.
std::optional<std::string> token_of(const nlohmann::json& payload, const std::string& attachment_id) {
  // Attachments and assets are matched by index, and only as far as the shorter list goes. An
  // attachment without an id matches an empty id, and an asset without a token gives "".
  const nlohmann::json& attachments = payload["graph"].value("attachments", nlohmann::json::array());
  for (std::size_t i = 0; i < attachments.size() && i < payload["assets"].size(); ++i) {
    if (attachments[i].value("id", "") == attachment_id) return payload["assets"][i].value("token", "");
  }
  return std::nullopt;
}

}  // namespace

void Substitutions::remember(const std::string& command, const std::string& answer_json) {
  // Parsing does not throw; invalid JSON gives a discarded value that is neither payload nor
  // array, so the earlier answers stay.
  nlohmann::json answer = nlohmann::json::parse(answer_json, nullptr, false);
  std::lock_guard lock(mutex_);
  if (is_project_payload(answer)) payload_ = std::move(answer);
  else if (command == "pick_attachments" && answer.is_array()) picked_ = std::move(answer);
}

Result<std::string> Substitutions::value_of(const std::string& placeholder) const {
  std::lock_guard lock(mutex_);
  const bool needs_payload = placeholder == "@session" || placeholder == "@revision" ||
                             placeholder.starts_with("@token:");
  if (needs_payload && payload_.is_null()) return failure(placeholder + ": no ProjectPayload was answered yet");
  if (placeholder == "@session") return compact_json(payload_["session"]);
  if (placeholder == "@revision") return compact_json(payload_["revision"]);
  if (placeholder.starts_with("@token:")) {
    // 7 and 6 below are the lengths of "@token:" and "@pick:".
    auto token = token_of(payload_, placeholder.substr(7));
    if (!token) return failure(placeholder + ": no such attachment in the last ProjectPayload");
    return compact_json(*token);
  }
  if (placeholder.starts_with("@pick:")) {
    const std::string number = placeholder.substr(6);
    // Text that is not a number parses as 0 and so fails just as "@pick:" does; "@pick:2" fails
    // when the last pick had one record.
    const std::size_t n = number.empty() ? 0 : std::strtoull(number.c_str(), nullptr, 10);
    if (n == 0 || n > picked_.size()) return failure(placeholder + ": no such record in the last pick_attachments answer");
    return compact_json(picked_[n - 1]["token"]);
  }
  return failure(placeholder + ": unknown placeholder");
}


// For example, `{"s":@session,"r":@revision}` becomes `{"s":"abc","r":3}` once a payload with that
// session and revision was answered.
Result<std::string> Substitutions::fill(const std::string& args) const {
  std::string filled;
  std::size_t at = 0;
  while (at < args.size()) {
    std::size_t start = args.find('@', at);
    while (start != std::string::npos && !starts_placeholder(std::string_view(args).substr(start))) {
      start = args.find('@', start + 1);
    }
    if (start == std::string::npos) break;
    std::size_t end = start + 1;
    while (end < args.size() && is_placeholder_char(args[end])) ++end;
    auto value = value_of(args.substr(start, end - start));
    // The first placeholder that cannot be filled fails the whole call, naming that placeholder.
    if (!value) return value;
    filled += args.substr(at, start - at) + *value;
    at = end;
  }
  // This appends the text after the last placeholder, or the whole of args when it has none.
  return filled + args.substr(std::min(at, args.size()));
}

}  // namespace pelorin::runner
