#pragma once
// What a write of this program leaves behind when the process is killed in
// its middle: the temporary files of atomic writes in the library root and
// in each project folder, and the staging folders of new and imported
// projects in projects/. Nothing ever reads them, so without this they
// would stay for good (a killed 16 MB save leaves 16 MB).
#include <filesystem>

namespace pelorin {

// Removes those leftovers below `root`; called once the library lock is
// held, when no other instance can be writing them. Only names that the
// program's own writers make are touched, in those folders alone, and no
// link is followed; a failure to remove one is written to standard error
// and the rest goes on.
void remove_leftovers(const std::filesystem::path& root);

}  // namespace pelorin
