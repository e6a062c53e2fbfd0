#pragma once
// A folder of an import, held open from the moment the search reached it:
// whatever the import reads of it is read beneath its descriptor, so a name
// swapped meanwhile for a link or for another folder changes nothing.
#include <filesystem>
#include <memory>

#include "common/unique_fd.h"

namespace pelorin {

struct ImportFolder {
  std::filesystem::path path;          // names the folder in messages, never opened again
  std::shared_ptr<const UniqueFd> fd;  // the folder itself
};

}  // namespace pelorin
