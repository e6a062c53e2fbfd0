#pragma once
// A channel that carries exactly one answer back to whoever asked, from any
// thread. Copies share the channel: the first call answers, later calls do
// nothing, and a channel dropped without an answer sends its fallback, so no
// caller ever waits for an answer that cannot come.
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

namespace pelorin {

template <typename T>
class OneShot {
 public:
  using Deliver = std::function<void(T)>;

  OneShot(Deliver deliver, T fallback)
      : state_(std::make_shared<State>(std::move(deliver), std::move(fallback))) {}

  void operator()(T answer) const { state_->answer(std::move(answer)); }

 private:
  class State {
   public:
    State(Deliver deliver, T fallback) : deliver_(std::move(deliver)), fallback_(std::move(fallback)) {}
    State(const State&) = delete;
    State& operator=(const State&) = delete;
    ~State() {
      if (fallback_) deliver_(std::move(*fallback_));
    }

    void answer(T value) {
      {
        std::lock_guard lock(mutex_);
        if (!fallback_) return;
        fallback_.reset();
      }
      deliver_(std::move(value));
    }

   private:
    std::mutex mutex_;
    Deliver deliver_;
    std::optional<T> fallback_;  // present until the one answer was given
  };

  std::shared_ptr<State> state_;
};

}  // namespace pelorin
