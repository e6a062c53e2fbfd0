/*
 * Decodes a data: URL with libsoup into its bytes and media type, copying both into owned strings
 * before libsoup's buffers are freed.
 */
#include "shell/downloads/data_url.h"

#include <libsoup/soup.h>

namespace pelorin {

std::optional<DataUrlContent> decode_data_url(std::string_view uri) {
  char* media_type = nullptr;
  GBytes* bytes = soup_uri_decode_data_uri(std::string(uri).c_str(), &media_type);
  if (!bytes) return std::nullopt;
  gsize size = 0;
  const auto* data = static_cast<const char*>(g_bytes_get_data(bytes, &size));
  // The copy is bounded by size, so zero bytes inside binary data are kept.
  DataUrlContent content{std::string(data ? data : "", size), media_type ? media_type : ""};
  g_bytes_unref(bytes);
  g_free(media_type);
  return content;
}

}  // namespace pelorin
