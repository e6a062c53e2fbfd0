/*
 * Reads named members of a graph document without throwing, giving empty values when a member is
 * missing or of the wrong type.
 */
#include "store/graph_fields.h"

namespace pelorin {
namespace {

const nlohmann::json* member(const nlohmann::json& object, std::string_view key) {
  // Any non-object, null included, reads as lacking every member.
  if (!object.is_object()) return nullptr;
  const auto found = object.find(key);
  return found == object.end() ? nullptr : &*found;
}

}  // namespace

std::string string_member(const nlohmann::json& object, std::string_view key) {
  const nlohmann::json* value = member(object, key);
  return value != nullptr && value->is_string() ? value->get<std::string>() : std::string();
}

const nlohmann::json& graph_header_of(const nlohmann::json& document) {
  // Static, so the reference answered stays valid after the call returns.
  static const nlohmann::json kNone = nlohmann::json::object();
  const nlohmann::json* graph = member(document, "graph");
  return graph != nullptr ? *graph : kNone;
}

std::string graph_id_of(const nlohmann::json& document) { return string_member(graph_header_of(document), "id"); }

const nlohmann::json& attachments_of(const nlohmann::json& document) {
  static const nlohmann::json kNone = nlohmann::json::array();
  const nlohmann::json* attachments = member(document, "attachments");
  // An attachments member that is not an array counts as none.
  return attachments != nullptr && attachments->is_array() ? *attachments : kNone;
}

}  // namespace pelorin
