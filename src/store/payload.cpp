/*
 * Builds the answers with OrderedObjectText, so keys appear in the order they are added; the
 * assets array is built as raw text and spliced in with add_text.
 */
#include "store/payload.h"

#include "store/json_text.h"

namespace pelorin {
namespace {

std::string asset_record_text(const AssetRecord& asset) {
  return OrderedObjectText()
      .add("token", asset.token)
      .add("session", asset.session)
      .add("path", asset.path)
      .add("name", asset.name)
      .add("mime", asset.mime)
      .add("size", asset.size)
      .finish();
}

}  // namespace

std::string asset_record_list_response(const std::vector<AssetRecord>& assets) {
  std::string text = "[";
  for (const AssetRecord& asset : assets) {
    // The text is longer than "[" only after the first object, so a comma goes before every later
    // one, and an empty list answers "[]".
    if (text.size() > 1) text += ',';
    text += asset_record_text(asset);
  }
  return text + "]";
}

std::string project_payload_response(const ProjectPayload& payload) {
  OrderedObjectText object;
  object.add("graph", payload.graph)
      .add("revision", payload.revision)
      .add("session", payload.session)
      .add_text("assets", asset_record_list_response(payload.assets));
  if (payload.recovery) object.add("recovery", *payload.recovery);
  return object.finish();
}

}  // namespace pelorin
