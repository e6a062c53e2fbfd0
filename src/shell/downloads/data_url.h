#pragma once
// What a data: URL holds: a picture held in the page, say.
#include <optional>
#include <string>
#include <string_view>

namespace pelorin {

struct DataUrlContent {
  std::string bytes;       // decoded from base64 or percent-encoding
  std::string media_type;  // as the URL gives it, parameters included
};

// None for a URL that is not a data: URL.
std::optional<DataUrlContent> decode_data_url(std::string_view uri);

}  // namespace pelorin
