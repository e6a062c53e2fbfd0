/*
 * Helpers for media answers: one view over either body kind, and a response with a status, headers
 * and an empty body.
 */
#include "media/asset_response.h"

namespace pelorin {

std::string_view body_bytes(const AssetBody& body) {
  return std::visit([](const auto& bytes) { return std::string_view(bytes); }, body);
}

AssetResponse bare_status(unsigned status, AssetHeaders headers) {
  return AssetResponse{status, std::move(headers), std::string()};
}

}  // namespace pelorin
