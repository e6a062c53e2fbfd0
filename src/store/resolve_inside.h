#pragma once
// Turning a stored relative path ("objects/<uuid>") into the file it names,
// refusing anything that could lead outside the project folder.
#include <filesystem>
#include <string_view>

#include "common/result.h"
#include "store/regular_file.h"

namespace pelorin {

// The canonical path of a regular file inside `base`, reached from it by
// `relative` ('/'-separated) without any symbolic link. The parts are checked
// one after another: an empty part, ".", "..", or a part holding ':' or '\'
// gives "Unsafe managed path."; a part that cannot be examined gives the OS
// text; a symbolic link gives "Symbolic links are not accepted in
// projects."; a result that is outside the base or not a regular file gives
// "File escapes its project or is not a regular file.". Links in `base`
// itself are followed.
Result<std::filesystem::path> resolve_inside(const std::filesystem::path& base,
                                             std::string_view relative);

// The same file opened for reading, with the same checks and answers, made
// on the open descriptor: no name beneath `base` is followed if it is a link
// by the time it is opened, and the file read is the file checked. Callers
// that read a file of a folder that others can change open it here rather
// than opening the path that resolve_inside answers.
Result<OpenRegularFile> open_inside(const std::filesystem::path& base, std::string_view relative);

// The same beneath the folder open on `base`, which is never looked up again
// by its path.
Result<OpenRegularFile> open_inside(int base, std::string_view relative);

}  // namespace pelorin
