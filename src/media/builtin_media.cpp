/*
 * Finds a built-in media file by its exact attachment path, pairing the bytes linked into the
 * executable with the MIME type that the example document gives that path. Either lookup failing
 * yields no media.
 */
#include "media/builtin_media.h"

#include <map>
#include <nlohmann/json.hpp>
#include <string>

#include "demo/builtin_demo.h"

namespace pelorin {

namespace {

// Attachment path to MIME type, read once from the example document.
const std::map<std::string, std::string, std::less<>>& example_mime_types() {
  // Built once, on the first call, from the embedded example document. std::less<> lets find take
  // a string_view without building a string.
  static const std::map<std::string, std::string, std::less<>> types = [] {
    std::map<std::string, std::string, std::less<>> by_path;
    const nlohmann::json example = nlohmann::json::parse(builtin_example_json());
    for (const nlohmann::json& attachment : example.at("attachments")) {
      by_path.emplace(attachment.at("path").get<std::string>(), attachment.at("mime").get<std::string>());
    }
    return by_path;
  }();
  return types;
}

}  // namespace

std::optional<BuiltinMedia> find_builtin_media(std::string_view attachment_path) {
  const std::optional<std::span<const unsigned char>> bytes = demo_asset(attachment_path);
  const auto mime = example_mime_types().find(attachment_path);
  if (!bytes || mime == example_mime_types().end()) return std::nullopt;
  // Views the unsigned bytes as chars without copying, so the answer points straight at the
  // linked-in data.
  return BuiltinMedia{{reinterpret_cast<const char*>(bytes->data()), bytes->size()}, mime->second};
}

}  // namespace pelorin
