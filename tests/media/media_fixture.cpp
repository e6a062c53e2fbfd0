/*
 * Builds the test media fixtures: files written into the fixture's temporary folder and registered
 * under a token, plus a lookup that resolves tokens for the one fixed session. `request` and
 * `fetch` answer through `serve_graph_asset` directly, with no HTTP, so their result is the
 * reference an HTTP answer is compared against.
 */
#include "media_fixture.h"

#include <fcntl.h>
#include <unistd.h>

#include <stdexcept>

namespace pelorin::testing {

namespace fs = std::filesystem;

std::string patterned_bytes(std::size_t size) {
  std::string bytes(size, '\0');
  // The i / 251 term shifts the pattern every 251 bytes, so positions 256 apart still differ: i =
  // 0 gives 0, i = 256 gives (1792 + 1) % 256 = 1.
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 7 + i / 251) % 256);
  return bytes;
}

void MediaFiles::add(std::string_view token, std::string_view mime, std::string_view bytes) {
  const fs::path path = folder_ / std::string(token);
  write_text(path, bytes);
  add_path(token, mime, path);
}

void MediaFiles::add_sparse(std::string_view token, std::string_view mime, std::string_view head,
                            std::uint64_t size) {
  const fs::path path = folder_ / std::string(token);
  write_text(path, head);
  // Extends the file past `head` to `size`; the added bytes read as zeros.
  fs::resize_file(path, size);
  add_path(token, mime, path);
}

void MediaFiles::add_path(std::string_view token, std::string_view mime, const fs::path& path) {
  // A token added again replaces the earlier entry.
  attachments_[std::string(token)] =
      ResolvedAttachment{path, "objects/" + std::string(token), std::string(mime), 0};
}

AttachmentLookup MediaFiles::lookup() const {
  // The lambda holds `this`, so it must not outlive the MediaFiles. The session is checked before
  // the token, so any token fails under another session.
  return [this](std::string_view session, std::string_view token) -> Result<ResolvedAttachment> {
    if (session != kSession) return failure("Attachment session is closed.");
    const auto found = attachments_.find(token);
    if (found == attachments_.end()) return failure("Unknown attachment.");
    return found->second;
  };
}

AssetResponse MediaFiles::request(std::string_view method, std::string_view path,
                                  std::optional<std::string_view> range) const {
  return serve_graph_asset({method, path, range}, lookup());
}

AssetResponse MediaFiles::fetch(std::string_view token, std::optional<std::string_view> range,
                                std::string_view method) const {
  return request(method, "/" + std::string(kSession) + "/" + std::string(token), range);
}

AssetHeaders bytes_headers(std::string_view content_type, std::uint64_t length, bool verified_pdf,
                           std::optional<std::string> content_range) {
  AssetHeaders headers = {
      {"Content-Type", std::string(content_type)},
      {"Accept-Ranges", "bytes"},
      {"Content-Length", std::to_string(length)},
      {"X-Content-Type-Options", "nosniff"},
      {"Content-Security-Policy", verified_pdf ? "default-src 'none'; style-src 'unsafe-inline'"
                                               : "sandbox; default-src 'none'; style-src 'unsafe-inline'"},
      {"Access-Control-Allow-Origin", "*"},
      {"Cache-Control", "no-store"},
  };
  // Callers compare headers as ordered vectors, so Content-Range must stay last.
  if (content_range) headers.emplace_back("Content-Range", *content_range);
  return headers;
}

}  // namespace pelorin::testing
