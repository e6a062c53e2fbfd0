#pragma once
// An attachment of the open session: what its token stands for, and the
// stored file it resolves to.
#include <cstdint>
#include <filesystem>
#include <string>

namespace pelorin {

// What an attachment token stands for.
struct ManagedAttachment {
  std::string path;  // "objects/<uuid>", relative to the project folder
  std::string mime;
  std::uint64_t size = 0;
};

// A token resolved to its stored file.
struct ResolvedAttachment {
  std::filesystem::path path;  // canonical absolute path of the stored file
  std::string stored_path;     // "objects/<uuid>"
  std::string mime;
  std::uint64_t size = 0;
};

}  // namespace pelorin
