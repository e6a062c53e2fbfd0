#pragma once
// Opening a path beneath a folder without following a symbolic link on the
// way, its last name included: the file opened is the one that the path
// names inside the folder at that very moment, and a name swapped for a
// link after any earlier check fails instead of leading elsewhere.
#include "common/unique_fd.h"

namespace pelorin {

// Like openat(folder, relative, flags | O_CLOEXEC): the descriptor, or an
// invalid one with errno set; a link anywhere on the way fails with ELOOP.
// `relative` is plain names joined by '/': an empty name, ".", ".." or a
// leading '/' fails with EINVAL. Uses openat2 with RESOLVE_BENEATH |
// RESOLVE_NO_SYMLINKS (Linux 5.6 and later), else, where the kernel lacks
// it or a system call filter refuses it, open_beneath_by_walk.
UniqueFd open_beneath(int folder, const char* relative, int flags);

// The same one name at a time with O_NOFOLLOW, for a kernel (or a
// container's system call filter) without openat2; it refuses the same
// names itself.
UniqueFd open_beneath_by_walk(int folder, const char* relative, int flags);

}  // namespace pelorin
