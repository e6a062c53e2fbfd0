/*
 * Builds the asset record handed out for one attachment of a session, taking path, name and mime
 * from the attachment, and tells whether an id is the library's open session.
 */
#include "store/session_assets.h"

#include "store/graph_fields.h"

namespace pelorin {

AssetRecord asset_record_for(const nlohmann::json& attachment, const std::string& token,
                             const std::string& session_id, std::uint64_t size) {
  return AssetRecord{token,
                     session_id,
                     string_member(attachment, "path"),
                     string_member(attachment, "name"),
                     string_member(attachment, "mime"),
                     size};
}

bool is_open_session(const ProjectLibrary& library, std::string_view session_id) {
  return library.session && library.session->id == session_id;
}

}  // namespace pelorin
