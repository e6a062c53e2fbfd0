#pragma once
// Files on a real temporary folder served through the media handler, with a
// lookup injected in place of an open project session.
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "../store/temp_folder.h"
#include "media/graph_asset.h"

namespace pelorin::testing {

inline constexpr std::string_view kSession = "2f1c7a52-9d1e-4c5b-8f55-3a1e0b7c6d11";

// `size` bytes that differ from one position to the next, so a wrong window
// never compares equal.
std::string patterned_bytes(std::size_t size);

class MediaFiles {
 public:
  // Registers `token` for a file holding `bytes`.
  void add(std::string_view token, std::string_view mime, std::string_view bytes);
  // A sparse file of `size` bytes that begins with `head`.
  void add_sparse(std::string_view token, std::string_view mime, std::string_view head, std::uint64_t size);
  // A token whose resolved path is `path`, whatever lies there.
  void add_path(std::string_view token, std::string_view mime, const std::filesystem::path& path);

  AssetResponse request(std::string_view method, std::string_view path,
                        std::optional<std::string_view> range = std::nullopt) const;
  // GET or HEAD of the file of `token` in this session.
  AssetResponse fetch(std::string_view token, std::optional<std::string_view> range = std::nullopt,
                      std::string_view method = "GET") const;

  AttachmentLookup lookup() const;
  const TempFolder& folder() const { return folder_; }

 private:
  TempFolder folder_;
  std::map<std::string, ResolvedAttachment, std::less<>> attachments_;
};

// The headers of a 200 or 206 answer in their order.
AssetHeaders bytes_headers(std::string_view content_type, std::uint64_t length, bool verified_pdf,
                           std::optional<std::string> content_range = std::nullopt);

}  // namespace pelorin::testing
