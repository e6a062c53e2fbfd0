/*
 * Serves the built-in demonstration from files linked into the executable. The example text is the
 * first embedded document file, and media are looked up by exact path. A built-in reference names
 * an attachment by its own path: builtin_references builds that form from the example's
 * attachments, and builtin_attachment_bytes accepts only that same form back.
 */
#include "demo/builtin_demo.h"

#include <nlohmann/json.hpp>

#include "demo_document_files.h"
#include "demo_media_files.h"

namespace pelorin {

std::string_view builtin_example_json() { return demo_document_files().front().text(); }

std::span<const EmbeddedFile> builtin_media_files() { return demo_media_files(); }

std::optional<std::span<const unsigned char>> demo_asset(std::string_view path) {
  // string_view equality compares the lengths before any byte.
  const EmbeddedFile* file = find_embedded(builtin_media_files(), path);
  if (file == nullptr) return std::nullopt;
  return file->bytes;
}

std::optional<std::span<const unsigned char>> builtin_attachment_bytes(std::string_view reference,
                                                                       std::string_view path) {
  // Only a reference that repeats this attachment's own path stands for it.
  if (reference.size() != kBuiltinReferencePrefix.size() + path.size() ||
      !reference.starts_with(kBuiltinReferencePrefix) ||
      reference.substr(kBuiltinReferencePrefix.size()) != path) {
    return std::nullopt;
  }
  // For example, reference "builtin:a.png" with path "a.png" passes all three tests (13 = 8 + 5
  // bytes), and the bytes then come from the exact-path lookup.
  return demo_asset(path);
}

std::map<std::string, std::string> builtin_references(const nlohmann::json& attachments) {
  std::map<std::string, std::string> references;
  // Anything other than an array gives an empty map, not an error.
  if (!attachments.is_array()) return references;
  for (const nlohmann::json& attachment : attachments) {
    if (!attachment.is_object()) continue;
    const auto id = attachment.find("id");
    const auto path = attachment.find("path");
    if (id == attachment.end() || path == attachment.end() || !id->is_string() || !path->is_string()) continue;
    // insert_or_assign lets a later attachment with a repeated id replace the earlier one's
    // reference.
    references.insert_or_assign(id->get<std::string>(),
                                std::string(kBuiltinReferencePrefix) + path->get<std::string>());
  }
  return references;
}

}  // namespace pelorin
