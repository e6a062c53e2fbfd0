#include "http_connection.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <cerrno>
#include <filesystem>
#include <fstream>

namespace pelorin::testing {

namespace {

using Clock = std::chrono::steady_clock;

int milliseconds_until(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  // A negative timeout would make poll wait forever, so a passed deadline becomes 0, which polls
  // once and returns.
  return left < 0 ? 0 : static_cast<int>(left);
}

std::uint64_t content_length(std::string_view head) {
  // The leading CRLF makes this match only a header at the start of a line, never the status line
  // or part of another header's value.
  constexpr std::string_view kName = "\r\ncontent-length:";
  std::string lower(head);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  const std::size_t at = lower.find(kName);
  // Without Content-Length the body is taken as empty.
  if (at == std::string::npos) return 0;
  // stoull skips the spaces after the colon and stops at the CR. For "\r\nContent-Length:
  // 1000\r\n" it gives 1000.
  return std::stoull(std::string(head.substr(at + kName.size())));
}

}  // namespace

std::string get_request(int port, std::string_view path, std::optional<std::string_view> range) {
  std::string request = "GET " + std::string(path) + " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) + "\r\n";
  if (range) request += "Range: " + std::string(*range) + "\r\n";
  // The blank line ends the request head, so the request has no body.
  return request + "\r\n";
}

int origin_port(std::string_view origin) { return std::stoi(std::string(origin.substr(origin.rfind(':') + 1))); }

int open_descriptor_count() {
  int count = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) ++count;
  // Listing /proc/self/fd opens one descriptor of its own, which is subtracted.
  return count - 1;  // the listing's own descriptor
}

namespace {

// A "<name>: <n> kB" line of /proc/self/status, in bytes.
std::int64_t status_bytes(std::string_view name) {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    // The colon must follow the name directly, so a name never matches a longer name that starts
    // with it.
    if (line.starts_with(name) && line.size() > name.size() && line[name.size()] == ':') {
      // stoll skips the spaces and stops at " kB". A line "VmHWM:   1234 kB" gives 1,263,616
      // bytes, and a name that is not found gives -1.
      return std::stoll(line.substr(name.size() + 1)) * 1024;
    }
  }
  return -1;
}

}  // namespace

PeakMemoryGrowth::PeakMemoryGrowth() {
  // Writing "5" to clear_refs resets VmHWM, the peak resident size, to the current resident size.
  // The peak is then read after the reset.
  std::ofstream("/proc/self/clear_refs") << "5";
  start_ = status_bytes("VmHWM");
}

// The growth of the peak since construction, not the current size.
std::int64_t PeakMemoryGrowth::bytes() const { return status_bytes("VmHWM") - start_; }

HttpConnection::HttpConnection(int port, int receive_buffer)
    : fd_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
  if (!fd_.valid()) return;
  // The receive buffer is set before connect so it applies from the handshake on. A size of 0 or
  // less keeps the default.
  if (receive_buffer > 0) ::setsockopt(fd_.get(), SOL_SOCKET, SO_RCVBUF, &receive_buffer, sizeof receive_buffer);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // A failed connect resets fd_, so the connection reports itself invalid rather than half-open.
  if (::connect(fd_.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) fd_.reset();
}

bool HttpConnection::send(std::string_view bytes) {
  while (!bytes.empty()) {
    // MSG_NOSIGNAL turns a write to a closed peer into an error instead of a SIGPIPE that would
    // end the test process.
    const ssize_t sent = ::send(fd_.get(), bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (sent < 0 && errno == EINTR) continue;
    // A partial send loops on the rest. An error or a zero send gives false.
    if (sent <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(sent));
  }
  return true;
}

bool HttpConnection::read_more(Clock::time_point deadline) {
  pollfd waiting{fd_.get(), POLLIN, 0};
  // Waits for the socket to become readable until the deadline at most.
  const int ready = ::poll(&waiting, 1, milliseconds_until(deadline));
  if (ready <= 0) return false;
  char chunk[65536];
  const ssize_t count = ::recv(fd_.get(), chunk, sizeof chunk, 0);
  // A timeout, an error or the peer's close all give false, and the caller then gives up on the
  // reply.
  if (count <= 0) return false;
  buffered_.append(chunk, static_cast<std::size_t>(count));
  return true;
}

std::optional<HttpReply> HttpConnection::read_head(std::chrono::milliseconds limit) {
  const Clock::time_point deadline = Clock::now() + limit;
  std::size_t end;
  // Reads until the blank line that ends the head.
  while ((end = buffered_.find("\r\n\r\n")) == std::string::npos) {
    if (!read_more(deadline)) return std::nullopt;
  }
  HttpReply reply;
  reply.head = buffered_.substr(0, end + 4);
  // Bytes past the head stay in buffered_ as the start of the body.
  buffered_.erase(0, end + 4);
  const std::size_t space = reply.head.find(' ');
  // The status is the number after the first space. "HTTP/1.1 206 Partial Content" gives 206, and
  // a head with no space gives 0.
  reply.status = space == std::string::npos ? 0 : static_cast<unsigned>(std::stoul(reply.head.substr(space + 1)));
  return reply;
}

std::optional<HttpReply> HttpConnection::read_reply(std::chrono::milliseconds limit) {
  const Clock::time_point deadline = Clock::now() + limit;
  // read_head takes the whole limit from its own start, while the body waits for the deadline
  // taken here.
  std::optional<HttpReply> reply = read_head(limit);
  if (!reply) return std::nullopt;
  // A 304 has no body, whatever Content-Length says.
  const std::uint64_t length = reply->status == 304 ? 0 : content_length(reply->head);
  while (buffered_.size() < length) {
    if (!read_more(deadline)) return std::nullopt;
  }
  reply->body = buffered_.substr(0, length);
  // Bytes past this body stay buffered for the next reply on the same connection.
  buffered_.erase(0, length);
  return reply;
}

bool HttpConnection::closed_by_server(std::chrono::milliseconds limit) {
  const Clock::time_point deadline = Clock::now() + limit;
  while (Clock::now() < deadline) {
    pollfd waiting{fd_.get(), POLLIN, 0};
    // Returns false if the deadline passes with nothing to read.
    if (::poll(&waiting, 1, milliseconds_until(deadline)) <= 0) return false;
    char chunk[65536];
    const ssize_t count = ::recv(fd_.get(), chunk, sizeof chunk, 0);
    // Data that arrives is read and dropped. Only end of stream, or an error other than EINTR or
    // EAGAIN, counts as the server's close.
    if (count == 0 || (count < 0 && errno != EINTR && errno != EAGAIN)) return true;
  }
  return false;
}

}  // namespace pelorin::testing
