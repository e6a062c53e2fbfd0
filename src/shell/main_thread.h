#pragma once
// Work handed to the thread of the main loop, run in the order it was posted.
#include <chrono>
#include <functional>

namespace pelorin {

// Callable from any thread, also the main thread itself (the task then runs
// on a later turn of the loop, after everything posted before it).
void post_to_main_thread(std::function<void()> task);

// Runs `task` on the main thread every `interval` for as long as it answers
// true. Main thread only.
void repeat_on_main_thread(std::chrono::milliseconds interval, std::function<bool()> task);

}  // namespace pelorin
