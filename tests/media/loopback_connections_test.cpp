// What the loopback media origin keeps open for its clients, and for how
// long: descriptors come back once connections end, however they end.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/socket.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>
#include <vector>

#include "http_connection.h"
#include "largest_builtin.h"
#include "media/graph_asset_handler.h"
#include "media_fixture.h"
#include "shell/media_origin/connection_table.h"
#include "shell/media_origin/loopback_media_server.h"
#include "shell/media_origin/loopback_request_bodies.h"

namespace pelorin {
namespace {

using namespace std::chrono_literals;
using testing::HttpConnection;
using testing::kSession;
using testing::largest_builtin;

constexpr std::size_t kMovieBytes = 4'000'000;
constexpr std::uint64_t kHuge = 256u << 20;

class LoopbackConnections : public ::testing::Test {
 protected:
  void SetUp() override {
    files_.add("movie", "video/mp4", testing::patterned_bytes(kMovieBytes));
    files_.add("photo", "image/jpeg", testing::patterned_bytes(5000));
    std::ofstream(files_.folder() / "huge").close();
    std::filesystem::resize_file(files_.folder() / "huge", kHuge);
    start_server({});
  }

  void start_server(ConnectionLimits limits) {
    server_.reset();
    auto server = LoopbackMediaServer::start(handler_, limits);
    ASSERT_TRUE(server) << server.error();
    server_ = std::move(*server);
    port_ = testing::origin_port(server_->origin());
  }

  // A connection that has been answered once, so the server surely holds it.
  std::unique_ptr<HttpConnection> served_connection() {
    auto client = std::make_unique<HttpConnection>(port_);
    EXPECT_TRUE(client->send(movie_request("bytes=0-9")));
    const auto reply = client->read_reply(10s);
    EXPECT_TRUE(reply && reply->status == 206u);
    return client;
  }

  std::string movie_request(std::string_view range) const {
    return testing::get_request(port_, "/" + std::string(kSession) + "/movie", range);
  }

  // Waits until this process holds no more than `level` descriptors.
  static bool descriptors_return_to(int level) {
    for (auto deadline = std::chrono::steady_clock::now() + 10s; std::chrono::steady_clock::now() < deadline;) {
      if (testing::open_descriptor_count() <= level) return true;
      std::this_thread::sleep_for(20ms);
    }
    return false;
  }

  // The descriptor level with the server warmed up by one whole exchange.
  int settled_descriptor_level() {
    HttpConnection warm_up(port_);
    EXPECT_TRUE(warm_up.send(movie_request("bytes=0-99")));
    EXPECT_TRUE(warm_up.read_reply(10s));
    warm_up.close();
    std::this_thread::sleep_for(100ms);
    return testing::open_descriptor_count();
  }

  // A new connection is still served.
  void expect_still_serving() {
    HttpConnection after(port_);
    ASSERT_TRUE(after.send(movie_request("bytes=0-9")));
    const auto reply = after.read_reply(10s);
    ASSERT_TRUE(reply) << "the origin stopped serving";
    EXPECT_EQ(reply->body, testing::patterned_bytes(10));
  }

  testing::MediaFiles files_;
  const MediaHandler graph_asset_handler_ = handle_graph_asset_request(
      [this] { return files_.lookup(); },
      run_here_when(LoopbackMediaServer::on_server_thread, [](auto, auto) { FAIL() << "work left the server"; }));
  // "/huge": a window far larger than any socket buffer, so that a client
  // that stops reading leaves the send waiting.
  const MediaHandler handler_ = [this](MediaRequest request, MediaResponder respond) {
    if (request.path != "/huge") return graph_asset_handler_(std::move(request), std::move(respond));
    auto fd = std::make_shared<const UniqueFd>(::open((files_.folder() / "huge").c_str(), O_RDONLY | O_CLOEXEC));
    respond(MediaResponse{200, {{"Content-Length", std::to_string(kHuge)}}, std::string(), MediaFileWindow{fd, 0, kHuge}});
  };
  std::unique_ptr<LoopbackMediaServer> server_;
  int port_ = 0;
};

// The server's own share: a descriptor or two it may open on first need.
constexpr int kTolerance = 2;

TEST_F(LoopbackConnections, KeptConnectionsThatReceivedAFileWindowLeaveNoDescriptorBehind) {
  const int before = settled_descriptor_level();
  std::vector<std::unique_ptr<HttpConnection>> clients;
  for (int i = 0; i < 200; ++i) {
    auto client = std::make_unique<HttpConnection>(port_);
    ASSERT_TRUE(client->connected());
    // Every other client sends its second request before the first answer,
    // so that its connection goes back to libsoup with bytes read ahead.
    const int requests = i % 2 == 0 ? 1 : 2;
    std::string sent;
    for (int r = 0; r < requests; ++r) sent += movie_request("bytes=1000-66535");
    ASSERT_TRUE(client->send(sent));
    for (int r = 0; r < requests; ++r) {
      const auto reply = client->read_reply(10s);
      ASSERT_TRUE(reply) << i;
      ASSERT_EQ(reply->status, 206u);
      ASSERT_EQ(reply->body.size(), 65'536u);
    }
    clients.push_back(std::move(client));
  }
  // Kept alive: the second request of the first connection is served too.
  ASSERT_TRUE(clients.front()->send(movie_request("bytes=0-9")));
  ASSERT_TRUE(clients.front()->read_reply(10s));
  clients.clear();
  EXPECT_TRUE(descriptors_return_to(before + kTolerance))
      << testing::open_descriptor_count() << " open, " << before << " before";
}

TEST_F(LoopbackConnections, ConnectionsAbandonedInTheMiddleOfASendLeaveNoDescriptorBehind) {
  const int before = settled_descriptor_level();
  std::vector<std::unique_ptr<HttpConnection>> clients;
  for (int i = 0; i < 200; ++i) {
    // A small receive buffer that is never read: the send stalls once the
    // socket buffers are full.
    auto client = std::make_unique<HttpConnection>(port_, 4096);
    ASSERT_TRUE(client->connected());
    ASSERT_TRUE(client->send(testing::get_request(port_, "/huge")));
    ASSERT_TRUE(client->read_head(10s)) << i;
    clients.push_back(std::move(client));
  }
  clients.clear();
  EXPECT_TRUE(descriptors_return_to(before + kTolerance))
      << testing::open_descriptor_count() << " open, " << before << " before";
  expect_still_serving();
}

TEST_F(LoopbackConnections, IdleConnectionsAreClosedAfterTheLimitWhileActiveOnesStay) {
  // Long enough that a loaded machine never stalls a busy client that long.
  constexpr auto kIdle = 1500ms;
  start_server({kIdle, 256});
  const auto started = std::chrono::steady_clock::now();

  HttpConnection silent(port_);
  HttpConnection half_request(port_);
  ASSERT_TRUE(half_request.send("GET /" + std::string(kSession) + "/movie HTTP/1.1\r\nHost: 127"));
  std::unique_ptr<HttpConnection> answered = served_connection();
  HttpConnection stalled(port_, 4096);
  ASSERT_TRUE(stalled.send(testing::get_request(port_, "/huge")));
  ASSERT_TRUE(stalled.read_head(10s));

  // Busy for twice the limit: one with answers that libsoup writes (404),
  // one with windows sent from the file, requests read ahead.
  HttpConnection plain(port_);
  HttpConnection windows(port_);
  const auto exchange = [](HttpConnection& client, const std::string& requests, std::vector<unsigned> statuses) {
    ASSERT_TRUE(client.send(requests));
    for (unsigned status : statuses) {
      const auto reply = client.read_reply(10s);
      ASSERT_TRUE(reply) << "a busy connection was closed";
      EXPECT_EQ(reply->status, status);
    }
  };
  // Not before the limit.
  EXPECT_FALSE(silent.closed_by_server(10ms));
  for (auto until = started + 2 * kIdle; std::chrono::steady_clock::now() < until;) {
    exchange(plain, testing::get_request(port_, "/none"), {404});
    exchange(windows, movie_request("bytes=0-9") + movie_request("bytes=10-19"), {206, 206});
    std::this_thread::sleep_for(kIdle / 15);
  }
  for (HttpConnection* idle : {&silent, &half_request, answered.get(), &stalled}) {
    EXPECT_TRUE(idle->closed_by_server(10s));
  }
  exchange(plain, movie_request("bytes=0-9"), {206});
}

TEST_F(LoopbackConnections, ConnectionsBeyondTheBoundAreRefusedWhileTheOthersKeepWorking) {
  start_server({60s, 4});
  std::vector<std::unique_ptr<HttpConnection>> held;
  for (int i = 0; i < 4; ++i) held.push_back(served_connection());

  HttpConnection refused(port_);
  ASSERT_TRUE(refused.connected()) << "the system accepts before the server decides";
  EXPECT_TRUE(refused.closed_by_server(5s));
  for (const auto& client : held) {
    ASSERT_TRUE(client->send(movie_request("bytes=0-9")));
    const auto reply = client->read_reply(10s);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->body, testing::patterned_bytes(10));
  }

  // A place that comes free is taken by the next connection.
  held.pop_back();
  bool served = false;
  for (auto until = std::chrono::steady_clock::now() + 10s; !served && std::chrono::steady_clock::now() < until;) {
    HttpConnection next(port_);
    served = next.send(movie_request("bytes=0-9")) && next.read_reply(1s).has_value();
  }
  EXPECT_TRUE(served);
}

// One request of each kind of answer: those whose body, if any, goes out
// from memory (404, 405, 416, HEAD, a built-in file), those sent from the
// file (206, 200), and those libsoup writes without asking the handler
// ("OPTIONS *", a request line naming another scheme).
struct AnswerKind {
  std::string name;
  std::string request;
  unsigned status;
  bool head_only;  // the answer to a HEAD carries no body
};

class AnswerKinds : public LoopbackConnections {
 protected:
  std::vector<AnswerKind> kinds() const {
    const std::string movie = "/" + std::string(kSession) + "/movie";
    const std::string host = "Host: 127.0.0.1:" + std::to_string(port_) + "\r\n";
    return {
        {"404", testing::get_request(port_, "/none"), 404, false},
        {"405", "POST " + movie + " HTTP/1.1\r\n" + host + "\r\n", 405, false},
        {"416", movie_request("bytes=9999999-"), 416, false},
        {"HEAD", "HEAD " + movie + " HTTP/1.1\r\n" + host + "\r\n", 200, true},
        {"built-in file", testing::get_request(port_, "/builtin/" + largest_builtin(".jpg")), 200, false},
        {"206", movie_request("bytes=0-9"), 206, false},
        {"200", testing::get_request(port_, "/" + std::string(kSession) + "/photo"), 200, false},
        {"OPTIONS *", "OPTIONS * HTTP/1.1\r\n" + host + "\r\n", 404, false},
        {"absolute https", "GET https://127.0.0.1:" + std::to_string(port_) + movie + " HTTP/1.1\r\n" + host + "\r\n",
         400, false},
    };
  }

  // A connection answered once with `kind`, left open by the client.
  static std::unique_ptr<HttpConnection> answered(int port, const AnswerKind& kind) {
    auto client = std::make_unique<HttpConnection>(port);
    EXPECT_TRUE(client->send(kind.request)) << kind.name;
    const auto reply = kind.head_only ? client->read_head(10s) : client->read_reply(10s);
    EXPECT_TRUE(reply) << kind.name << ": no answer";
    if (reply) {
      EXPECT_EQ(reply->status, kind.status) << kind.name;
    }
    return client;
  }
};

TEST_F(AnswerKinds, ConnectionsTheClientClosesGiveBackTheirDescriptorAndSlotWhateverTheirLastAnswer) {
  const int before = settled_descriptor_level();
  // More in a row than there are slots: a slot kept by an ended connection
  // would refuse the later ones.
  for (const AnswerKind& kind : kinds()) {
    for (int i = 0; i < 300; ++i) {
      auto client = answered(port_, kind);
      if (::testing::Test::HasFailure()) FAIL() << kind.name << " connection " << i;
    }
    EXPECT_TRUE(descriptors_return_to(before + kTolerance))
        << kind.name << ": " << testing::open_descriptor_count() << " open, " << before << " before";
  }
  expect_still_serving();
}

TEST_F(AnswerKinds, IdleConnectionsAreClosedAndFreedWhateverTheirLastAnswer) {
  constexpr auto kIdle = 1500ms;
  start_server({kIdle, 256});
  const int before = settled_descriptor_level();
  // Each round fills almost every slot with idle connections; a round whose
  // connections were closed but kept their slots would leave the next one
  // refused.
  const std::vector<AnswerKind> all = kinds();
  const int each = 255 / static_cast<int>(all.size());
  for (int round = 0; round < 2; ++round) {
    std::vector<std::pair<std::string, std::unique_ptr<HttpConnection>>> idle;
    for (const AnswerKind& kind : all) {
      for (int i = 0; i < each; ++i) idle.emplace_back(kind.name, answered(port_, kind));
    }
    ASSERT_FALSE(::testing::Test::HasFailure()) << "round " << round;
    for (auto& [name, client] : idle) EXPECT_TRUE(client->closed_by_server(30s)) << name << " was kept open";
    idle.clear();
    EXPECT_TRUE(descriptors_return_to(before + kTolerance))
        << "round " << round << ": " << testing::open_descriptor_count() << " open, " << before << " before";
  }
  expect_still_serving();
}

TEST_F(AnswerKinds, AClientThatAsksAgainAsSoonAsItHasTheBytesKeepsItsConnection) {
  // Such a client's next request may reach the socket before the server
  // gives the connection back: that is no request sent ahead, and the
  // connection must serve on however often it happens. (After an answer
  // without a body the two cannot be told apart, and a client that keeps
  // asking at once is cut off after a few, as one sending ahead is.)
  for (const AnswerKind& kind : kinds()) {
    if ((kind.status != 200 && kind.status != 206) || kind.head_only) continue;
    HttpConnection client(port_);
    for (int i = 0; i < 1000; ++i) {
      ASSERT_TRUE(client.send(kind.request)) << kind.name << " request " << i;
      const auto reply = kind.head_only ? client.read_head(10s) : client.read_reply(10s);
      ASSERT_TRUE(reply) << kind.name << ": no answer to request " << i;
      ASSERT_EQ(reply->status, kind.status) << kind.name;
    }
  }
}

// A TCP connection on loopback: the server's end, to hand to the table,
// and the client's.
struct SocketPair {
  GSocket* server = nullptr;
  GSocket* client = nullptr;
  ~SocketPair() {
    if (server) g_object_unref(server);
    if (client) g_object_unref(client);
  }
};

std::unique_ptr<SocketPair> connected_pair() {
  auto pair = std::make_unique<SocketPair>();
  GSocket* listener = g_socket_new(G_SOCKET_FAMILY_IPV4, G_SOCKET_TYPE_STREAM, G_SOCKET_PROTOCOL_TCP, nullptr);
  GInetAddress* loopback = g_inet_address_new_loopback(G_SOCKET_FAMILY_IPV4);
  GSocketAddress* any_port = g_inet_socket_address_new(loopback, 0);
  EXPECT_TRUE(g_socket_bind(listener, any_port, TRUE, nullptr) && g_socket_listen(listener, nullptr));
  GSocketAddress* bound = g_socket_get_local_address(listener, nullptr);
  pair->client = g_socket_new(G_SOCKET_FAMILY_IPV4, G_SOCKET_TYPE_STREAM, G_SOCKET_PROTOCOL_TCP, nullptr);
  EXPECT_TRUE(g_socket_connect(pair->client, bound, nullptr, nullptr));
  pair->server = g_socket_accept(listener, nullptr, nullptr);
  EXPECT_TRUE(pair->server);
  for (gpointer object : {static_cast<gpointer>(bound), static_cast<gpointer>(any_port),
                          static_cast<gpointer>(loopback), static_cast<gpointer>(listener)}) {
    g_object_unref(object);
  }
  return pair;
}

TEST(ConnectionTableTest, AnIdleConnectionIsShutDownThenClosedAndItsSlotFreedWhoeverServesIt) {
  // Whoever serves a connection usually closes it once shut down; one that
  // does not notice must not keep its descriptor and slot.
  constexpr auto kIdle = 50ms;
  ConnectionTable table({kIdle, 1});
  auto idle = connected_pair();
  auto next = connected_pair();
  ASSERT_TRUE(table.admit(idle->server));
  EXPECT_FALSE(table.admit(next->server)) << "one slot only";

  std::this_thread::sleep_for(kIdle * 2);
  table.close_idle();
  char byte;
  EXPECT_EQ(::recv(g_socket_get_fd(idle->client), &byte, 1, MSG_DONTWAIT), 0) << "the client sees the end";
  EXPECT_FALSE(g_socket_is_closed(idle->server)) << "its server may close it itself";

  table.close_idle();
  EXPECT_TRUE(g_socket_is_closed(idle->server));
  EXPECT_TRUE(table.admit(next->server)) << "the slot is free again";
  EXPECT_FALSE(g_socket_is_closed(next->server));
}

TEST(RequestFraming, OnlyRequestsWithoutABodyAndPlainlyFramedPass) {
  using enum RequestFraming;
  const struct {
    std::vector<std::string_view> content_lengths;
    bool transfer_encoding;
    RequestFraming expected;
  } cases[] = {
      {{}, false, kNoBody},          {{"0"}, false, kNoBody},        {{"000"}, false, kNoBody},
      {{"0", "0"}, false, kNoBody},  {{"1"}, false, kBody},          {{"268435456"}, false, kBody},
      {{"5", "5"}, false, kBody},    {{"5", "05"}, false, kBody},    {{"0", "000"}, false, kNoBody},
      {{"0", "5"}, false, kMalformed}, {{"5", "5", "6"}, false, kMalformed},
      {{}, true, kBody},             {{"0"}, true, kBody},
      {{"-1"}, false, kMalformed},   {{"+5"}, false, kMalformed},    {{""}, false, kMalformed},
      {{"0, 5"}, false, kMalformed}, {{"0x10"}, false, kMalformed},  {{"1 2"}, false, kMalformed},
      {{"5", "x"}, false, kMalformed},
  };
  for (const auto& test : cases) {
    std::string shown;
    for (std::string_view value : test.content_lengths) shown += "[" + std::string(value) + "]";
    EXPECT_EQ(request_framing(test.content_lengths, test.transfer_encoding), test.expected)
        << shown << (test.transfer_encoding ? " with Transfer-Encoding" : "");
  }
}

// A request that announces a body of 256 MiB or frames one badly, and the
// body's first bytes sent after its head as a client would.
struct AnnouncedBody {
  std::string name;
  std::string head_fields;
  std::string piece;  // what the client sends over and over
  unsigned status;
};

TEST_F(LoopbackConnections, RequestBodiesAreRefusedUnreadWithoutTheServersMemory) {
  const std::string zeros(65536, '\0');
  const std::string chunk = "10000\r\n" + zeros + "\r\n";
  const std::vector<AnnouncedBody> bodies{
      {"Content-Length", "Content-Length: " + std::to_string(kHuge) + "\r\n", zeros, 413},
      {"chunked", "Transfer-Encoding: chunked\r\n", chunk, 413},
      // libsoup reads -1 as the largest length and would gather it all.
      {"negative Content-Length", "Content-Length: -1\r\n", zeros, 400},
      // libsoup would keep the last of two, which announces the body.
      {"two Content-Lengths", "Content-Length: 0\r\nContent-Length: " + std::to_string(kHuge) + "\r\n", zeros, 400},
  };
  const int before = settled_descriptor_level();
  for (const AnnouncedBody& body : bodies) {
    SCOPED_TRACE(body.name);
    const testing::PeakMemoryGrowth growth;
    HttpConnection client(port_);
    const std::string path = "/" + std::string(kSession) + "/movie";
    ASSERT_TRUE(client.send("GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port_) + "\r\n" +
                            body.head_fields + "\r\n"));
    // Answered on the head alone.
    const auto reply = client.read_head(10s);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, body.status);
    // The body then meets a closed connection long before its end.
    std::uint64_t sent = 0;
    while (sent < kHuge && client.send(body.piece)) sent += body.piece.size();
    EXPECT_LT(sent, kHuge);
    EXPECT_LT(growth.bytes(), 8 << 20) << "peak memory grew by " << growth.bytes() << " bytes";
  }
  EXPECT_TRUE(descriptors_return_to(before + kTolerance))
      << testing::open_descriptor_count() << " open, " << before << " before";
  expect_still_serving();
}

// Built-in files are sent from the executable's own bytes: however many
// clients hold an answer they do not read, whole or as a download, the
// server holds no copy of it, and an attached file's range is still served.
TEST_F(LoopbackConnections, BuiltInAnswersThatClientsDoNotReadHoldNoCopyOfTheFile) {
  constexpr int kClients = 250;
  const struct {
    std::string name;
    std::string path;
  } answers[] = {
      {"whole", "/builtin/" + largest_builtin(".pdf")},
      {"download", "/builtin/" + largest_builtin(".mp3") + "?download-name=statement.mp3"},
  };
  for (const auto& answer : answers) {
    SCOPED_TRACE(answer.name);
    // One whole read first: the executable's pages that the file lies in
    // count once, as the process's own, before the measure begins.
    HttpConnection warm_up(port_);
    ASSERT_TRUE(warm_up.send(testing::get_request(port_, answer.path)));
    const auto whole = warm_up.read_reply(30s);
    ASSERT_TRUE(whole && whole->status == 200u);
    ASSERT_GT(whole->body.size(), 4u << 20);

    const testing::PeakMemoryGrowth growth;
    std::vector<std::unique_ptr<HttpConnection>> idle;
    for (int i = 0; i < kClients; ++i) {
      // A small receive window keeps what the kernel buffers for each small.
      auto client = std::make_unique<HttpConnection>(port_, 16384);
      ASSERT_TRUE(client->send(testing::get_request(port_, answer.path))) << i;
      const auto head = client->read_head(10s);
      ASSERT_TRUE(head && head->status == 200u) << "client " << i;
      idle.push_back(std::move(client));
    }
    HttpConnection player(port_);
    ASSERT_TRUE(player.send(movie_request("bytes=1048576-2097151")));
    const auto window = player.read_reply(10s);
    ASSERT_TRUE(window && window->status == 206u);
    EXPECT_EQ(window->body.size(), 1u << 20);
    EXPECT_LT(growth.bytes(), 8 << 20) << "peak memory grew by " << growth.bytes() << " bytes with " << kClients
                                       << " answers held";
  }
  expect_still_serving();
}

}  // namespace
}  // namespace pelorin
