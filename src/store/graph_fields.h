#pragma once
// The few members of a graph document that the library reads by name. The
// document stays a generic JSON value; these never throw, so a document that
// lacks a member reads as empty rather than crashing a caller.
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace pelorin {

// The member `key` of `object` when both exist and it is a string, else "".
std::string string_member(const nlohmann::json& object, std::string_view key);

// The document's `graph` member (id, title, dates); an empty object when
// it has none.
const nlohmann::json& graph_header_of(const nlohmann::json& document);

// graph.id of a graph document.
std::string graph_id_of(const nlohmann::json& document);

// The document's attachments array; an empty array when it has none.
const nlohmann::json& attachments_of(const nlohmann::json& document);

}  // namespace pelorin
