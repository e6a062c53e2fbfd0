/*
 * Decides the status, headers and body window of a media answer without touching the file.
 * plan_media_response checks its cases in order. First, an oversized whole-body GET gets 413.
 * Next, a usable Range gets 206 or 416. Then a GET of played audio or video gets its first window,
 * as a 206 when the file is longer than that window. Otherwise the whole file goes as a 200.
 * bytes_answer builds the headers shared by 200 and 206, and only a GET is given a body window.
 */
#include "media/response_plan.h"

#include <algorithm>
#include <string>

namespace pelorin {

namespace {

// Largest file read whole into memory for a GET without a range, unless
// audio or video played in windows. A body sent from the file needs no such
// bound.
constexpr std::uint64_t kWholeBodyLimit = 16'777'216;

constexpr std::string_view kPdfMime = "application/pdf";
constexpr std::string_view kPdfSignature = "%PDF-";
constexpr std::string_view kPdfPolicy = "default-src 'none'; style-src 'unsafe-inline'";
constexpr std::string_view kSandboxPolicy = "sandbox; default-src 'none'; style-src 'unsafe-inline'";

bool is_media(std::string_view mime) { return mime.starts_with("audio/") || mime.starts_with("video/"); }

// A type holding a control character (TAB aside) could split the header.
std::string content_type(std::string_view mime) {
  // The control bytes are those below 0x20 plus DEL; TAB is allowed, as in usable_range.
  const bool has_control = std::any_of(mime.begin(), mime.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return (byte < 0x20 && byte != '\t') || byte == 0x7F;
  });
  // A type containing such a byte is replaced whole rather than stripped.
  return has_control ? "application/octet-stream" : std::string(mime);
}

ResponsePlan range_not_satisfiable(std::uint64_t file_length) {
  // The "*" form gives the full length without naming any served range.
  return {416, {{"Content-Range", "bytes */" + std::to_string(file_length)}}, std::nullopt};
}

ResponsePlan bytes_answer(MediaMethod method, const MediaFacts& facts, ByteWindow window, bool partial) {
  AssetHeaders headers = {
      {"Content-Type", content_type(facts.mime)},
      {"Accept-Ranges", "bytes"},
      {"Content-Length", std::to_string(window.length)},
      {"X-Content-Type-Options", "nosniff"},
      {"Content-Security-Policy", std::string(facts.verified_pdf ? kPdfPolicy : kSandboxPolicy)},
      {"Access-Control-Allow-Origin", "*"},
      {"Cache-Control", "no-store"},
  };
  if (partial) {
    // A partial window always has at least one byte, so this cannot wrap. Example: {10, 90} in a
    // 100-byte file gives "bytes 10-99/100".
    const std::uint64_t end = window.start + window.length - 1;
    headers.emplace_back("Content-Range", "bytes " + std::to_string(window.start) + "-" + std::to_string(end) + "/" +
                                              std::to_string(facts.length));
  }
  std::optional<ByteWindow> body;
  // A HEAD gets the same headers, Content-Length included, but no body.
  if (method == MediaMethod::kGet) body = window;
  return {partial ? 206u : 200u, std::move(headers), body};
}

}  // namespace

std::optional<MediaMethod> media_method(std::string_view method) {
  if (method == "GET") return MediaMethod::kGet;
  if (method == "HEAD") return MediaMethod::kHead;
  return std::nullopt;
}

AssetResponse method_not_allowed() { return bare_status(405, {{"Allow", "GET, HEAD"}}); }

// A PDF shorter than the signature cannot be verified, so no read is asked for.
bool may_be_pdf(const MediaFacts& facts) { return facts.mime == kPdfMime && facts.length >= kPdfSignatureLength; }

bool has_pdf_signature(std::string_view first_bytes) { return first_bytes == kPdfSignature; }

ResponsePlan plan_media_response(const MediaAsk& ask, const MediaFacts& facts) {
  const MediaMethod method = ask.method;
  // An unusable Range, such as one containing a control byte, counts as absent, and the request
  // falls through to the branches without a range.
  const std::optional<std::string_view> range = usable_range(ask.range);
  const bool get = method == MediaMethod::kGet;
  const bool played_in_windows = is_media(facts.mime) && !ask.download;
  // Example: a 20 MiB PDF fetched by GET without a range and read into memory answers 413. The
  // same file is served for a HEAD, a range request, or when sent from the file.
  if (get && !range && !played_in_windows && !facts.sent_from_file && facts.length > kWholeBodyLimit) {
    return {413, {}, std::nullopt};
  }
  if (range) {
    const std::optional<ByteWindow> window = parse_byte_range(*range, facts.length);
    // Any Range on an empty file ends here with 416.
    if (!window) return range_not_satisfiable(facts.length);
    return bytes_answer(method, facts, *window, true);
  }
  if (get && played_in_windows) {
    const ByteWindow first_window{0, std::min(facts.length, kMediaWindow)};
    // Example: a 3 MiB video answers 206 with bytes 0-1048575, while a 500 KiB video answers 200
    // with the whole file.
    return bytes_answer(method, facts, first_window, facts.length > kMediaWindow);
  }
  return bytes_answer(method, facts, {0, facts.length}, false);
}

}  // namespace pelorin
