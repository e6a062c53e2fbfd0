/*
 * Checks a graph document against the stored schema and then against rules the schema cannot
 * express, returning the first failure's message. validate_graph runs the steps in a fixed order.
 * The schema, icon and size steps read the document alone. index_ids then builds one id index per
 * collection, shared by the attachment, item, layout and navigation steps, which look references
 * up in it. Later steps run only after earlier ones pass, yet their accessors still treat any
 * unexpected shape as absent. The indexes hold views and pointers into the document, so the
 * document must outlive every step.
 */
#include "validation/validate_graph.h"

#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "validation/compact_size.h"
#include "validation/graph_schema.h"
#include "validation/icon_catalogue.h"
#include "validation/portable_path.h"

namespace pelorin {
namespace {

using Json = nlohmann::json;
using Message = std::optional<std::string>;

// The elements of one collection by id. The ids are views into the document,
// which outlives the check.
using IdIndex = std::unordered_map<std::string_view, const Json*>;

// One index per collection. index_ids fills them all before any reference is checked, so a
// reference may name an element that appears later in the document.
struct GraphIds {
  IdIndex node_types;
  IdIndex edge_types;
  IdIndex nodes;
  IdIndex edges;
  IdIndex attachments;
};

// The rules after the schema read members by name. The schema guarantees the
// shapes they rely on; these accessors still answer "absent" for anything
// else rather than trusting it.
const Json* member(const Json& object, std::string_view name) {
  if (!object.is_object()) return nullptr;
  auto found = object.find(name);
  return found == object.end() ? nullptr : &*found;
}

const std::string* string_member(const Json& object, std::string_view name) {
  const Json* value = member(object, name);
  return value != nullptr && value->is_string() ? &value->get_ref<const std::string&>() : nullptr;
}

// Returns a shared empty array when the member is absent or not an array, so a loop over it runs
// zero times.
const Json& array_member(const Json& object, std::string_view name) {
  static const Json empty = Json::array();
  const Json* value = member(object, name);
  return value != nullptr && value->is_array() ? *value : empty;
}

bool names_element_of(const IdIndex& index, const Json& object, std::string_view name) {
  const std::string* id = string_member(object, name);
  return id != nullptr && index.contains(*id);
}

bool is_string_equal(const Json* value, std::string_view text) {
  return value != nullptr && value->is_string() && value->get_ref<const std::string&>() == text;
}

// --- Steps -----------------------------------------------------------------

Message check_schema(const Json& document) {
  if (auto failure = graph_schema().validate(document)) return "Invalid graph: " + *failure;
  return std::nullopt;
}

bool is_unknown_icon(const Json* visual) {
  // Only visuals of kind icon are checked. A missing or non-string name counts as unknown.
  if (visual == nullptr || !is_string_equal(member(*visual, "kind"), "icon")) return false;
  const std::string* name = string_member(*visual, "name");
  return name == nullptr || !is_known_icon(*name);
}

Message check_icons(const Json& document) {
  for (const auto& node_type : array_member(document, "nodeTypes")) {
    if (is_unknown_icon(member(node_type, "visual"))) return "Unknown node icon.";
  }
  for (const auto& node : array_member(document, "nodes")) {
    const Json* appearance = member(node, "appearance");
    if (appearance != nullptr && is_unknown_icon(member(*appearance, "visual"))) return "Unknown node icon.";
  }
  return std::nullopt;
}

Message check_size(const Json& document) {
  // kMaxGraphDocumentBytes is 16 × 1024 × 1024 = 16777216 bytes, measured on the compact JSON text
  // rather than on the input as received.
  if (compact_json_size(document) > kMaxGraphDocumentBytes) return "Graph metadata exceeds the 16 MiB limit.";
  return std::nullopt;
}

// Elements without a string id are skipped here. A repeated id fails with the collection's name,
// e.g. Duplicate nodes ID.
Message index_collection(const Json& document, std::string_view collection, IdIndex& index) {
  const Json& elements = array_member(document, collection);
  index.reserve(elements.size());
  for (const auto& element : elements) {
    const std::string* id = string_member(element, "id");
    if (id != nullptr && !index.emplace(*id, &element).second) {
      return "Duplicate " + std::string(collection) + " ID.";
    }
  }
  return std::nullopt;
}

Message index_ids(const Json& document, GraphIds& ids) {
  // The order of this list decides which collection's duplicate is reported when several
  // collections have one.
  const std::pair<std::string_view, IdIndex*> collections[] = {
      {"nodeTypes", &ids.node_types}, {"edgeTypes", &ids.edge_types},     {"nodes", &ids.nodes},
      {"edges", &ids.edges},          {"attachments", &ids.attachments},
  };
  for (const auto& [collection, index] : collections) {
    if (auto failure = index_collection(document, collection, *index)) return failure;
  }
  return std::nullopt;
}

// The audio's mime type must start with audio/ and the transcript must be application/json. The
// transcript must not itself name a transcript, so references never chain. An attachment with an
// id may not name itself.
bool is_valid_transcript_pair(const Json& audio, const std::string& transcript_id, const Json& transcript) {
  const std::string* audio_mime = string_member(audio, "mime");
  const std::string* own_id = string_member(audio, "id");
  return audio_mime != nullptr && audio_mime->starts_with("audio/") &&
         is_string_equal(member(transcript, "mime"), "application/json") && !transcript.contains("transcriptId") &&
         (own_id == nullptr || *own_id != transcript_id);
}

Message check_transcript(const Json& attachment, const IdIndex& attachments) {
  const std::string* transcript_id = string_member(attachment, "transcriptId");
  if (transcript_id == nullptr) return std::nullopt;
  auto target = attachments.find(*transcript_id);
  if (target == attachments.end()) return "Missing transcript attachment.";
  if (!is_valid_transcript_pair(attachment, *transcript_id, *target->second)) return "Invalid transcript reference.";
  return std::nullopt;
}

// Attachments are checked in array order, so of two colliding paths the later one is named. The
// transcript check comes after path portability for the same attachment.
Message check_attachments(const Json& document, const GraphIds& ids) {
  AttachmentPathCollisions paths;
  for (const auto& attachment : array_member(document, "attachments")) {
    const std::string* path = string_member(attachment, "path");
    if (path == nullptr || !is_portable_attachment_path(*path)) {
      return "Attachment path is not portable: " + (path != nullptr ? *path : std::string());
    }
    if (!paths.add(*path)) return "Attachment paths collide: " + *path;
    if (auto failure = check_transcript(attachment, ids.attachments)) return failure;
  }
  return std::nullopt;
}

// An item with no attachmentIds passes. A non-string entry fails, just as an unknown id does.
bool lists_only_attachments(const Json& item, const IdIndex& attachments) {
  for (const auto& id : array_member(item, "attachmentIds")) {
    if (!id.is_string() || !attachments.contains(id.get_ref<const std::string&>())) return false;
  }
  return true;
}

Message check_items(const Json& document, const GraphIds& ids) {
  for (const auto& node : array_member(document, "nodes")) {
    // Nodes and edges report the same message for an unknown type.
    if (!names_element_of(ids.node_types, node, "typeId")) return "Missing item type.";
    if (!lists_only_attachments(node, ids.attachments)) return "Missing item attachment.";
  }
  for (const auto& edge : array_member(document, "edges")) {
    if (!names_element_of(ids.edge_types, edge, "typeId")) return "Missing item type.";
    if (!names_element_of(ids.nodes, edge, "sourceId") || !names_element_of(ids.nodes, edge, "targetId")) {
      return "Missing link endpoint.";
    }
    if (!lists_only_attachments(edge, ids.attachments)) return "Missing item attachment.";
  }
  return std::nullopt;
}

// Each point's id must name a node and appear once in its list. The seen set is per list, so one
// node may appear in both the 2D and the 3D list.
bool is_valid_point_list(const Json& points, const IdIndex& nodes) {
  std::unordered_set<std::string_view> seen;
  for (const auto& point : points) {
    const std::string* id = string_member(point, "id");
    if (id == nullptr || !nodes.contains(*id) || !seen.insert(*id).second) return false;
  }
  return true;
}

Message check_layout(const Json& document, const GraphIds& ids) {
  const Json* layout = member(document, "layout");
  if (layout == nullptr) return std::nullopt;
  for (std::string_view positions : {"positions2d", "positions3d"}) {
    if (!is_valid_point_list(array_member(*layout, positions), ids.nodes)) return "Invalid layout node reference.";
  }
  return std::nullopt;
}

bool lists_attachment(const Json& item, const Json& attachment_id) {
  for (const auto& id : array_member(item, "attachmentIds")) {
    if (id == attachment_id) return true;
  }
  return false;
}

// A graph step needs no target. A node step is looked up among nodes, and any other kind among
// edges. attachmentId is compared as a JSON value with the target's attachmentIds entries, so it
// must equal one of them exactly.
Message check_step(const Json& step, const GraphIds& ids) {
  const Json* kind = member(step, "kind");
  if (is_string_equal(kind, "graph")) return std::nullopt;
  const IdIndex& items = is_string_equal(kind, "node") ? ids.nodes : ids.edges;
  const std::string* id = string_member(step, "id");
  auto target = id != nullptr ? items.find(*id) : items.end();
  if (target == items.end()) return "Missing presentation target.";
  const Json* attachment_id = member(step, "attachmentId");
  if (attachment_id != nullptr && !lists_attachment(*target->second, *attachment_id)) {
    return "Missing presentation attachment.";
  }
  return std::nullopt;
}

Message check_navigation(const Json& document, const GraphIds& ids) {
  const Json* navigation = member(document, "navigation");
  if (navigation == nullptr) return std::nullopt;
  for (const auto& step : array_member(*navigation, "steps")) {
    if (auto failure = check_step(step, ids)) return failure;
  }
  return std::nullopt;
}

}  // namespace

// The schema runs first so that later rules meet the shapes it guarantees. The id indexes are
// built only once the document has passed the size limit.
std::optional<std::string> validate_graph(const nlohmann::json& document) {
  if (auto failure = check_schema(document)) return failure;
  if (auto failure = check_icons(document)) return failure;
  if (auto failure = check_size(document)) return failure;
  GraphIds ids;
  if (auto failure = index_ids(document, ids)) return failure;
  if (auto failure = check_attachments(document, ids)) return failure;
  if (auto failure = check_items(document, ids)) return failure;
  if (auto failure = check_layout(document, ids)) return failure;
  return check_navigation(document, ids);
}

}  // namespace pelorin
