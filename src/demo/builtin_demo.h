#pragma once
// The built-in Lakeshore demonstration case: its example document and its
// twelve media files, linked into the program once. The back end reads the
// media through demo_asset; the page's asset table serves the same bytes.
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "embed/embedded_file.h"

namespace pelorin {

// A built-in reference is this prefix followed by an attachment's path.
inline constexpr std::string_view kBuiltinReferencePrefix = "builtin:";

// The example document: UTF-8 JSON text, constant for the life of the program.
std::string_view builtin_example_json();

// The twelve media files, each under the attachment path the example gives it.
std::span<const EmbeddedFile> builtin_media_files();

// The bytes of the built-in file whose path is exactly `path` (same bytes,
// same letter case, no normalisation), or nothing.
std::optional<std::span<const unsigned char>> demo_asset(std::string_view path);

// The bytes of the built-in file of `path` when `reference` is exactly
// "builtin:" followed by `path`; nothing for any other reference.
std::optional<std::span<const unsigned char>> builtin_attachment_bytes(std::string_view reference,
                                                                       std::string_view path);

// For each attachment of `attachments` (the example's array), its id to
// "builtin:" followed by its path. Elements that are not objects with a
// string id and a string path stand for no file and are left out.
std::map<std::string, std::string> builtin_references(const nlohmann::json& attachments);

}  // namespace pelorin
