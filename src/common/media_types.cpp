/*
 * Maps file extensions to media types and back through one table sorted by extension. The forward
 * lookup lower-cases ASCII letters and binary-searches, answering kFallbackMimeType for anything
 * not listed. The reverse lookup scans the rows in order, skipping aliases so each type answers
 * its usual extension. It answers nothing for the fallback type or for a type not listed.
 */
#include "common/media_types.h"

#include <algorithm>
#include <array>

namespace pelorin {
namespace {

// One row of the table; alias marks an extension that the reverse lookup must never answer.
struct Entry {
  std::string_view extension;
  std::string_view mime_type;
  bool alias = false;
};

// Lower-case extensions in ascending order, for a binary search. An alias
// is another extension of a type whose usual one is listed too.
constexpr std::array kMimeTypes = {
    Entry{"3g2", "video/3gpp2"},
    Entry{"3gp", "video/3gpp"},
    Entry{"7z", "application/x-7z-compressed"},
    Entry{"aac", "audio/aac"},
    Entry{"abw", "application/x-abiword"},
    Entry{"aif", "audio/aiff", true},
    Entry{"aifc", "audio/aiff", true},
    Entry{"aiff", "audio/aiff"},
    Entry{"apng", "image/apng"},
    Entry{"avi", "video/x-msvideo"},
    Entry{"avif", "image/avif"},
    Entry{"azw", "application/vnd.amazon.ebook"},
    Entry{"bin", "application/octet-stream"},
    Entry{"bmp", "image/bmp"},
    Entry{"bz", "application/x-bzip"},
    Entry{"bz2", "application/x-bzip2"},
    Entry{"css", "text/css"},
    Entry{"csv", "text/csv"},
    Entry{"doc", "application/msword"},
    Entry{"docx", "application/vnd.openxmlformats-officedocument.wordprocessingml.document"},
    Entry{"eml", "message/rfc822"},
    Entry{"eot", "application/vnd.ms-fontobject"},
    Entry{"epub", "application/epub+zip"},
    Entry{"flac", "audio/flac"},
    Entry{"gif", "image/gif"},
    Entry{"gz", "application/gzip"},
    Entry{"heic", "image/heic"},
    Entry{"heif", "image/heif"},
    Entry{"htm", "text/html", true},
    Entry{"html", "text/html"},
    Entry{"ico", "image/vnd.microsoft.icon"},
    Entry{"ics", "text/calendar"},
    Entry{"jpe", "image/jpeg", true},
    Entry{"jpeg", "image/jpeg", true},
    Entry{"jpg", "image/jpeg"},
    Entry{"js", "text/javascript"},
    Entry{"json", "application/json"},
    Entry{"jsonld", "application/ld+json"},
    Entry{"kml", "application/vnd.google-earth.kml+xml"},
    Entry{"kmz", "application/vnd.google-earth.kmz"},
    Entry{"m4a", "audio/mp4"},
    Entry{"m4v", "video/mp4", true},
    Entry{"md", "text/markdown"},
    Entry{"mid", "audio/midi"},
    Entry{"midi", "audio/midi", true},
    Entry{"mjs", "text/javascript", true},
    Entry{"mkv", "video/x-matroska"},
    Entry{"mov", "video/quicktime"},
    Entry{"mp3", "audio/mpeg"},
    Entry{"mp4", "video/mp4"},
    Entry{"mpeg", "video/mpeg"},
    Entry{"mpg", "video/mpeg", true},
    Entry{"msg", "application/vnd.ms-outlook"},
    Entry{"odp", "application/vnd.oasis.opendocument.presentation"},
    Entry{"ods", "application/vnd.oasis.opendocument.spreadsheet"},
    Entry{"odt", "application/vnd.oasis.opendocument.text"},
    Entry{"oga", "audio/ogg", true},
    Entry{"ogg", "audio/ogg"},
    Entry{"ogv", "video/ogg"},
    Entry{"opus", "audio/opus"},
    Entry{"otf", "font/otf"},
    Entry{"pdf", "application/pdf"},
    Entry{"png", "image/png"},
    Entry{"ppt", "application/vnd.ms-powerpoint"},
    Entry{"pptx", "application/vnd.openxmlformats-officedocument.presentationml.presentation"},
    Entry{"rar", "application/vnd.rar"},
    Entry{"rtf", "application/rtf"},
    Entry{"svg", "image/svg+xml"},
    Entry{"tar", "application/x-tar"},
    Entry{"tif", "image/tiff", true},
    Entry{"tiff", "image/tiff"},
    Entry{"ts", "video/mp2t"},
    Entry{"tsv", "text/tab-separated-values"},
    Entry{"ttf", "font/ttf"},
    Entry{"txt", "text/plain"},
    Entry{"vtt", "text/vtt"},
    Entry{"wav", "audio/wav"},
    Entry{"weba", "audio/webm"},
    Entry{"webm", "video/webm"},
    Entry{"webp", "image/webp"},
    Entry{"woff", "font/woff"},
    Entry{"woff2", "font/woff2"},
    Entry{"xhtml", "application/xhtml+xml"},
    Entry{"xls", "application/vnd.ms-excel"},
    Entry{"xlsx", "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet"},
    Entry{"xml", "application/xml"},
    Entry{"zip", "application/zip"},
};

// Checked at compile time because the binary search depends on it; string_view compares bytes, so
// digits sort before letters, as in 3g2, 7z, aac.
static_assert(std::is_sorted(kMimeTypes.begin(), kMimeTypes.end(),
                             [](const Entry& a, const Entry& b) { return a.extension < b.extension; }));

// Only A to Z change, whatever the locale; every other byte, including those of UTF-8 sequences,
// passes through unchanged.
std::string ascii_lower(std::string_view text) {
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
  return lower;
}

}  // namespace

std::string mime_type_for_extension(std::string_view extension) {
  const std::string key = ascii_lower(extension);
  // Finds the first row not below the key: for "PNG" the key is "png", and the row found is png,
  // giving image/png.
  const auto found = std::lower_bound(kMimeTypes.begin(), kMimeTypes.end(), key,
                                      [](const Entry& entry, const std::string& k) { return entry.extension < k; });
  // Landing on a row is not a match: "jp" stops at jpe, which differs, and an empty extension
  // stops at 3g2; both give the fallback.
  if (found == kMimeTypes.end() || found->extension != key) return std::string(kFallbackMimeType);
  return std::string(found->mime_type);
}

std::optional<std::string_view> extension_for_mime_type(std::string_view mime_type) {
  // Only case is folded and parameters are not removed, so "text/html; charset=utf-8" matches no
  // row.
  const std::string key = ascii_lower(mime_type);
  // The fallback type answers nothing before the scan, whether or not a row carries it.
  if (key == kFallbackMimeType) return std::nullopt;
  // The first non-alias row wins: video/mp4 skips m4v and answers mp4, and image/jpeg skips jpe
  // and jpeg and answers jpg.
  const auto found = std::find_if(kMimeTypes.begin(), kMimeTypes.end(),
                                  [&key](const Entry& entry) { return !entry.alias && entry.mime_type == key; });
  if (found == kMimeTypes.end()) return std::nullopt;
  // The view points into the static table, so it stays valid for the whole program.
  return found->extension;
}

}  // namespace pelorin
