#pragma once
// The exclusive lock that keeps a second process out of the library.
#include "common/result.h"

namespace pelorin {

// Takes an exclusive lock on the whole open file without waiting: flock, so
// the lock belongs to the open file description and ends when it is closed
// (never fcntl locks, which any close of the file by the process would drop).
// Open the file with O_CLOEXEC so that child processes do not keep the lock.
// Fails with the OS text, e.g. when another process holds the lock.
Status try_lock_exclusive(int fd);

}  // namespace pelorin
