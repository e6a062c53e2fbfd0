#pragma once
// The decision of a media answer, free of any I/O: from the method, the
// Range header and what is known of the file, the status, the headers and
// the bytes to read.
#include <cstdint>
#include <optional>
#include <string_view>

#include "media/asset_response.h"
#include "media/byte_range.h"

namespace pelorin {

enum class MediaMethod { kGet, kHead };

// GET or HEAD, matched exactly; none for any other method (an answer of 405).
std::optional<MediaMethod> media_method(std::string_view method);

// The answer to a method other than GET and HEAD.
AssetResponse method_not_allowed();

struct MediaFacts {
  std::string_view mime;     // the type the attachment was issued with
  std::uint64_t length = 0;  // of the file as opened
  bool verified_pdf = false;
  // The adapter sends the body from the open file in pieces of its own, so
  // no body is held in memory whole, whatever the file's size.
  bool sent_from_file = false;
};

// Whether the first bytes must be read to tell a verified PDF.
bool may_be_pdf(const MediaFacts& facts);
inline constexpr std::uint64_t kPdfSignatureLength = 5;
bool has_pdf_signature(std::string_view first_bytes);

// What a request asks of a file: its method, its first Range header as
// received, and whether it saves a copy of the file. A copy needs every
// byte, so a GET for one without a range is answered with the whole file
// even for audio and video, which a player takes one window at a time.
struct MediaAsk {
  MediaMethod method = MediaMethod::kGet;
  std::optional<std::string_view> range;
  bool download = false;
};

struct ResponsePlan {
  unsigned status = 404;
  AssetHeaders headers;
  std::optional<ByteWindow> body;  // what a GET reads for a 200 or 206
};

ResponsePlan plan_media_response(const MediaAsk& ask, const MediaFacts& facts);

}  // namespace pelorin
