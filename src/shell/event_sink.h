#pragma once
// Events to the page: a name and a JSON payload, delivered to the page's
// listeners of that name in the order they were sent.
#include <string>

namespace pelorin {

class EventSink {
 public:
  virtual ~EventSink() = default;
  // Callable from any thread. `payload_json` must be one JSON value; an event
  // nobody listens to is dropped. Sending never fails for the caller.
  virtual void emit(std::string name, std::string payload_json) = 0;
};

}  // namespace pelorin
