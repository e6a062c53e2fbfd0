/*
 * Tasks posted from any thread go into one mutex-guarded queue and are run by a single idle source
 * on the default main context, which is added only when the queue has none scheduled;
 * repeat_on_main_thread instead attaches a timeout source that owns its task and deletes it when
 * the source goes.
 */
#include "shell/main_thread.h"

#include <glib.h>

#include <deque>
#include <mutex>

namespace pelorin {

namespace {

// One queue drained by one idle source, so tasks keep their order whatever
// thread posted them.
struct MainQueue {
  std::mutex mutex;
  std::deque<std::function<void()>> tasks;
  // True from the post that adds the idle source until a drain finds the queue empty, so at most
  // one drain source exists at a time.
  bool scheduled = false;
};

MainQueue& main_queue() {
  static auto* queue = new MainQueue;  // never destroyed: posts may come during exit
  return *queue;
}

gboolean drain_main_queue(gpointer) {
  MainQueue& queue = main_queue();
  for (;;) {
    std::function<void()> task;
    {
      // The lock is dropped before the task runs, so a task may post again without deadlock; its
      // post lands in this same pass.
      std::lock_guard lock(queue.mutex);
      if (queue.tasks.empty()) {
        queue.scheduled = false;
        return G_SOURCE_REMOVE;
      }
      task = std::move(queue.tasks.front());
      queue.tasks.pop_front();
    }
    task();
  }
}

}  // namespace

void post_to_main_thread(std::function<void()> task) {
  MainQueue& queue = main_queue();
  std::lock_guard lock(queue.mutex);
  queue.tasks.push_back(std::move(task));
  if (!queue.scheduled) {
    queue.scheduled = true;
    g_idle_add_full(G_PRIORITY_DEFAULT, drain_main_queue, nullptr, nullptr);
  }
}

void repeat_on_main_thread(std::chrono::milliseconds interval, std::function<bool()> task) {
  g_timeout_add_full(
      G_PRIORITY_DEFAULT, static_cast<guint>(interval.count()),
      [](gpointer data) -> gboolean {
        return (*static_cast<std::function<bool()>*>(data))() ? G_SOURCE_CONTINUE : G_SOURCE_REMOVE;
      },
      new std::function<bool()>(std::move(task)),
      [](gpointer data) { delete static_cast<std::function<bool()>*>(data); });
}

}  // namespace pelorin
