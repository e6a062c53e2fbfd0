#include "shell/blocking_pool.h"

#include <glib.h>

#include <atomic>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>

#include "common/thrown_message.h"

namespace pelorin {

namespace {

struct Job {
  std::uint64_t number;
  BlockingPool::Task work;
  BlockingPool::PanicHandler on_panic;
};

void run_job(gpointer data, gpointer) {
  std::unique_ptr<Job> job(static_cast<Job*>(data));
  if (std::optional<std::string> failure = run_catching(job->work)) job->on_panic(panic_text(job->number, *failure));
}

}  // namespace

struct BlockingPool::Impl {
  GThreadPool* pool = nullptr;
  std::atomic<std::uint64_t> next_number{1};
};

BlockingPool::BlockingPool(unsigned max_threads) : impl_(std::make_unique<Impl>()) {
  GError* error = nullptr;
  impl_->pool = g_thread_pool_new(run_job, nullptr, static_cast<gint>(max_threads), FALSE, &error);
  if (!impl_->pool) {
    std::string message = error ? error->message : "unknown error";
    g_clear_error(&error);
    throw std::runtime_error("could not create the blocking pool: " + message);
  }
}

BlockingPool::~BlockingPool() {
  // Queued tasks still run; the caller's thread does not wait for them.
  g_thread_pool_free(impl_->pool, FALSE, FALSE);
}

void BlockingPool::spawn_blocking(Task work, PanicHandler on_panic) {
  auto* job = new Job{impl_->next_number.fetch_add(1), std::move(work), std::move(on_panic)};
  // When no new thread can be started the task stays queued for a thread
  // that finishes its current task.
  g_thread_pool_push(impl_->pool, job, nullptr);
}

std::string panic_text(std::uint64_t task, std::string_view message) {
  const std::string quoted =
      nlohmann::json(std::string(message)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  return "task " + std::to_string(task) + " panicked with message " + quoted;
}

}  // namespace pelorin
