#pragma once
// A mutex around a value that turns poisoned when a holder fails: a guard
// destroyed by an escaping exception marks it, and every later lock answers
// the poison text instead of the value, whose state is no longer trusted.
#include <atomic>
#include <exception>
#include <mutex>
#include <type_traits>
#include <utility>

#include "common/result.h"

namespace pelorin {

inline constexpr const char* kPoisonedLockText = "poisoned lock: another task failed inside";

template <typename T>
class Poisonable {
 public:
  explicit Poisonable(T value) : value_(std::move(value)) {}
  Poisonable(const Poisonable&) = delete;
  Poisonable& operator=(const Poisonable&) = delete;

  class Guard {
   public:
    Guard(Guard&&) noexcept = default;
    Guard& operator=(Guard&&) = delete;
    ~Guard() {
      if (lock_.owns_lock() && std::uncaught_exceptions() > exceptions_at_lock_) owner_->poisoned_ = true;
    }

    T& operator*() const { return owner_->value_; }
    T* operator->() const { return &owner_->value_; }

   private:
    friend class Poisonable;
    explicit Guard(Poisonable& owner)
        : owner_(&owner), lock_(owner.mutex_), exceptions_at_lock_(std::uncaught_exceptions()) {}

    Poisonable* owner_;
    std::unique_lock<std::mutex> lock_;
    int exceptions_at_lock_;
  };

  // Whether a holder failed, without waiting for the mutex.
  bool poisoned() const { return poisoned_; }

  // Waits for the mutex; the guard, or the poison text.
  Result<Guard> lock() {
    Guard guard(*this);
    if (poisoned_) return failure(kPoisonedLockText);
    return guard;
  }

 private:
  std::mutex mutex_;
  std::atomic<bool> poisoned_ = false;  // set under mutex_
  T value_;
};

// Runs `operation(T&)` under the mutex and answers its Result, or the poison
// text, without running it, when a former holder failed.
template <typename T, typename Operation>
auto with_lock(Poisonable<T>& owner, Operation&& operation) -> std::invoke_result_t<Operation, T&> {
  auto guard = owner.lock();
  if (!guard) return Error{guard.error()};
  return std::forward<Operation>(operation)(**guard);
}

}  // namespace pelorin
