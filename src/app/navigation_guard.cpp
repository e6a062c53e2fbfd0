/*
 * Decides where the main web view may navigate and which app-origin documents a frame may load, by
 * parsing the URL and checking its scheme, origin and path in turn. Built-in PDF paths are checked
 * against the embedded demo assets themselves, by their leading signature bytes, so a name ending
 * in ".pdf" alone is not enough.
 */
#include "app/navigation_guard.h"

#include "demo/builtin_demo.h"
#include "shell/ipc_gate.h"

namespace pelorin {

namespace {

constexpr std::string_view kBuiltinPrefix = "/builtin/";
constexpr std::string_view kPdfSignature = "%PDF-";

bool starts_with_pdf_signature(std::span<const unsigned char> bytes) {
  return bytes.size() >= kPdfSignature.size() &&
         std::string_view(reinterpret_cast<const char*>(bytes.data()), kPdfSignature.size()) == kPdfSignature;
}

// The path is looked up as written: a percent-encoded name is not found.
bool is_builtin_pdf_path(std::string_view path) {
  // 13 is the prefix's 9 characters plus ".pdf", so the prefix and the suffix can never overlap.
  if (path.size() < 13 || !path.starts_with(kBuiltinPrefix) || !path.ends_with(".pdf")) return false;
  const auto bytes = demo_asset(path.substr(kBuiltinPrefix.size()));
  return bytes && starts_with_pdf_signature(*bytes);
}

bool is_page_path(std::string_view path) { return path == "/" || path == "/index.html"; }

}  // namespace

bool is_allowed_navigation(std::string_view url, const Url& media_origin) {
  const auto parsed = parse_url(url);
  if (!parsed) return false;
  if (parsed->scheme == "graph-asset") return true;
  // The media origin is admitted whole, with any path.
  if (parsed->same_origin(media_origin)) return true;
  if (!is_app_origin(url)) return false;
  return is_page_path(parsed->path) || is_builtin_pdf_path(parsed->path);
}

bool is_allowed_frame_document(std::string_view url) {
  const auto parsed = parse_url(url);
  return parsed && is_app_origin(url) && is_builtin_pdf_path(parsed->path);
}

}  // namespace pelorin
