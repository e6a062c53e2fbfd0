#pragma once
// A plain client connection to a loopback HTTP server, for tests and
// benchmarks that hold many connections at once or misbehave on purpose:
// requests go out as written, answers are read framed by Content-Length.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/unique_fd.h"

namespace pelorin::testing {

struct HttpReply {
  unsigned status = 0;
  std::string head;  // status line and headers
  std::string body;
};

// "GET <path> HTTP/1.1" with the Host of `port` and, when given, a Range.
std::string get_request(int port, std::string_view path, std::optional<std::string_view> range = std::nullopt);

// The port of an origin "http://127.0.0.1:<port>".
int origin_port(std::string_view origin);

// The number of descriptors this process has open.
int open_descriptor_count();

// How far this process's peak resident memory rises above where it stood
// when the measure began: the kernel's high-water mark is reset to the
// present use at the start.
class PeakMemoryGrowth {
 public:
  PeakMemoryGrowth();
  std::int64_t bytes() const;

 private:
  std::int64_t start_;
};

class HttpConnection {
 public:
  // Connects to 127.0.0.1:`port`; a receive buffer of `receive_buffer`
  // bytes (0: the system's) makes a send stall as soon as the client
  // stops reading.
  explicit HttpConnection(int port, int receive_buffer = 0);

  bool connected() const { return fd_.valid(); }
  bool send(std::string_view bytes);
  // The next answer, or nothing when the connection ends or `limit` passes
  // first.
  std::optional<HttpReply> read_reply(std::chrono::milliseconds limit);
  // Reads the head of the next answer only, leaving its body unread.
  std::optional<HttpReply> read_head(std::chrono::milliseconds limit);
  // Whether the server closes the connection within `limit`, discarding
  // whatever it still sends.
  bool closed_by_server(std::chrono::milliseconds limit);
  void close() { fd_.reset(); }

 private:
  // Reads more into buffered_; false once the connection ends or the
  // deadline passes.
  bool read_more(std::chrono::steady_clock::time_point deadline);

  UniqueFd fd_;
  std::string buffered_;
};

}  // namespace pelorin::testing
