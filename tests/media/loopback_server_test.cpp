// The loopback media origin over real HTTP: curl against a running server
// with the real handler and files in a temporary folder, its work run on
// the blocking pool or on the server's own thread. Every answer must be the
// handler's own, byte for byte and header for header, with nothing added but
// Connection and framing. Nothing turns the main loop: the server needs none.
#include "shell/media_origin/loopback_media_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <glib.h>
#include <netinet/in.h>
#include <sys/wait.h>
#include <sys/socket.h>
#include <unistd.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <functional>
#include <sstream>

#include "demo/builtin_demo.h"
#include "http_connection.h"
#include "media/graph_asset_handler.h"
#include "media_fixture.h"
#include "shell/blocking_pool.h"

namespace pelorin {
namespace {

using testing::kSession;

struct HttpAnswer {
  unsigned status = 0;
  AssetHeaders headers;
  std::string body;
};

std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The status and header lines of the last answer in a curl header dump.
HttpAnswer parse_head(const std::string& dump) {
  HttpAnswer answer;
  std::istringstream lines(dump);
  std::string line;
  while (std::getline(lines, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.starts_with("HTTP/")) {
      answer = HttpAnswer{};
      answer.status = static_cast<unsigned>(std::stoul(line.substr(line.find(' ') + 1)));
    } else if (const std::size_t colon = line.find(": "); colon != std::string::npos) {
      answer.headers.emplace_back(line.substr(0, colon), line.substr(colon + 2));
    }
  }
  return answer;
}

// What the answers of both adapters may differ in: the connection's own
// headers and a Content-Length that libsoup adds to frame a bare status.
AssetHeaders without_transport(AssetHeaders headers, const AssetHeaders& expected) {
  std::erase_if(headers, [&](const auto& header) {
    const auto& [name, value] = header;
    if (name == "Connection" || name == "Keep-Alive" || name == "Transfer-Encoding") return true;
    return name == "Content-Length" && value == "0" && !first_header_value(expected, "Content-Length");
  });
  return headers;
}

// The handler's headers as libsoup 3.2 sends them: it rewrites a
// "Content-Length: 0" of its own accord, which moves it to the end.
AssetHeaders as_sent(AssetHeaders headers) {
  const auto zero = std::find(headers.begin(), headers.end(), std::pair<std::string, std::string>{"Content-Length", "0"});
  if (zero != headers.end()) std::rotate(zero, zero + 1, headers.end());
  return headers;
}

// The parameter: the handler's work runs on the server's own thread, as in
// the application, rather than on the blocking pool.
class LoopbackServerTest : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    files_.add("photo", "image/jpeg", testing::patterned_bytes(1000));
    files_.add("small", "image/png", testing::patterned_bytes(300));
    files_.add("empty", "image/png", "");
    files_.add("silence", "audio/mpeg", "");
    files_.add("fake", "application/pdf", "<html><script>alert(1)</script>");
    files_.add("typed", "text/plain\nX-Injected: 1", "plain");
    files_.add_sparse("scan", "application/pdf", "%PDF-1.7\n", 20'000'000);
    files_.add_sparse("clip", "video/mp4", "....ftypisom", 3'000'000);
    auto server = LoopbackMediaServer::start(handler_);
    ASSERT_TRUE(server) << server.error();
    server_ = std::move(*server);
  }

  std::string url(std::string_view path) const { return server_->origin() + std::string(path); }
  static std::string session_path(std::string_view token) {
    return "/" + std::string(kSession) + "/" + std::string(token);
  }

  // Runs curl with `arguments`; answers its exit status.
  static int curl(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), {"curl", "--silent", "--show-error", "--max-time", "30", "--path-as-is"});
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    int wait_status = -1;
    GError* error = nullptr;
    if (!g_spawn_sync(nullptr, argv.data(), nullptr, G_SPAWN_SEARCH_PATH, nullptr, nullptr, nullptr, nullptr,
                      &wait_status, &error)) {
      ADD_FAILURE() << error->message;
      g_error_free(error);
    }
    return g_spawn_check_wait_status(wait_status, nullptr) ? 0 : wait_status;
  }

  // The status line of the answer to `request`, sent as it stands: for what
  // curl will not send.
  std::string raw_status_line(const std::string& request) const {
    const int port = std::stoi(server_->origin().substr(server_->origin().rfind(':') + 1));
    std::string answer;
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::send(fd, request.data(), request.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(request.size())) {
      char buffer[4096];
      for (ssize_t count; (count = ::recv(fd, buffer, sizeof buffer, 0)) > 0;) answer.append(buffer, count);
    }
    ::close(fd);
    return answer.substr(0, answer.find("\r\n"));
  }

  // One request; `extra` are further curl options (a Range or Host header).
  HttpAnswer fetch(std::string_view method, std::string_view path, std::vector<std::string> extra = {}) {
    const std::string head = (files_.folder() / "head.txt").string();
    const std::string body = (files_.folder() / "body.bin").string();
    std::vector<std::string> arguments{"--dump-header", head, "--output", body};
    if (method == "HEAD") {
      arguments.push_back("--head");
    } else {
      arguments.insert(arguments.end(), {"--request", std::string(method)});
    }
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    arguments.push_back(url(path));
    EXPECT_EQ(curl(arguments), 0) << path;
    HttpAnswer answer = parse_head(read_file(head));
    answer.body = method == "HEAD" ? "" : read_file(body);
    return answer;
  }

  // The request over HTTP answers exactly what the handler answers.
  void expect_same_as_handler(std::string_view method, std::string_view path,
                              std::optional<std::string> range = std::nullopt) {
    SCOPED_TRACE(std::string(method) + " " + std::string(path) + " " + range.value_or("(no range)"));
    const AssetResponse expected = files_.request(method, path, range);
    const HttpAnswer answer = fetch(method, path, range ? std::vector<std::string>{"--header", "Range: " + *range}
                                                        : std::vector<std::string>{});
    EXPECT_EQ(answer.status, expected.status);
    EXPECT_EQ(without_transport(answer.headers, expected.headers), as_sent(expected.headers));
    EXPECT_EQ(answer.body.size(), body_bytes(expected.body).size());
    EXPECT_TRUE(answer.body == body_bytes(expected.body));
  }

  testing::MediaFiles files_;
  BlockingPool pool_;
  MediaHandler graph_asset_handler_ = handle_graph_asset_request(
      [this] { return files_.lookup(); },
      run_here_when([here = GetParam()] { return here && LoopbackMediaServer::on_server_thread(); },
                    [this](auto work, auto on_failure) { pool_.spawn_blocking(std::move(work), std::move(on_failure)); }));
  std::atomic<int> calls_elsewhere_ = 0;  // handler calls off the server's thread
  MediaHandler handler_ = [this](MediaRequest request, MediaResponder respond) {
    if (!LoopbackMediaServer::on_server_thread()) ++calls_elsewhere_;
    graph_asset_handler_(std::move(request), std::move(respond));
  };
  std::unique_ptr<LoopbackMediaServer> server_;
};

TEST_P(LoopbackServerTest, AnswersAreTheHandlersOwnWithHeadersInOrder) {
  struct Case {
    std::string method;
    std::string token;
    std::optional<std::string> range;
  };
  const Case cases[] = {
      {"GET", "photo", std::nullopt},
      {"HEAD", "photo", std::nullopt},
      {"GET", "photo", "bytes=0-"},
      {"GET", "small", "bytes=-500"},
      {"GET", "photo", "bytes=+5-+9"},
      {"GET", "photo", "bytes=100-50"},
      {"GET", "photo", "bytes=1000-"},
      {"GET", "photo", "bytes=-0"},
      {"GET", "photo", "Bytes=0-9"},
      {"GET", "photo", "bytes=0-1,5-6"},
      {"GET", "empty", "bytes=0-10"},
      {"GET", "photo", "bytes=0-9\x80"},
      {"GET", "scan", "bytes=0-"},
      {"HEAD", "scan", std::nullopt},
      {"GET", "fake", std::nullopt},
      {"GET", "typed", std::nullopt},
      {"GET", "clip", std::nullopt},
      {"GET", "silence", std::nullopt},
      {"HEAD", "empty", std::nullopt},
      {"POST", "photo", std::nullopt},
      {"DELETE", "photo", "bytes=0-1"},
  };
  for (const Case& c : cases) expect_same_as_handler(c.method, session_path(c.token), c.range);
}

TEST_P(LoopbackServerTest, WholeAnswerStandsWhenTheFirstRangeIsIgnored) {
  // Only the first Range counts, and this one is ignored; libsoup would
  // read the last as a range of its own and rewrite the 200 into a 206.
  const AssetResponse expected = files_.fetch("photo", "bytes=0-9\x80");
  ASSERT_EQ(expected.status, 200u);
  const HttpAnswer answer = fetch("GET", session_path("photo"),
                                  {"--header", "Range: bytes=0-9\x80", "--header", "Range: bytes=0-9"});
  EXPECT_EQ(answer.status, 200u);
  EXPECT_EQ(without_transport(answer.headers, expected.headers), expected.headers);
  EXPECT_TRUE(answer.body == body_bytes(expected.body));
}

TEST_P(LoopbackServerTest, RefusalsAreBareStatuses) {
  const std::string closed = "/0d6bd7c1-5a43-4f4e-9d3e-5cf1f0a3c111/photo";
  for (const std::string& path : {closed, session_path("unknown"), session_path("photo") + "/", std::string("/x")}) {
    for (const char* method : {"GET", "HEAD", "POST"}) expect_same_as_handler(method, path);
  }
  EXPECT_EQ(fetch("GET", closed).status, 404u);
  EXPECT_EQ(fetch("POST", closed).status, 404u);

  const HttpAnswer post = fetch("POST", session_path("photo"));
  EXPECT_EQ(post.status, 405u);
  EXPECT_EQ(without_transport(post.headers, {}), (AssetHeaders{{"Allow", "GET, HEAD"}}));
  EXPECT_EQ(post.body, "");
}

TEST_P(LoopbackServerTest, LiteralHeadersOfARangeAnswer) {
  const HttpAnswer answer = fetch("GET", session_path("scan"), {"--header", "Range: bytes=0-"});
  EXPECT_EQ(answer.status, 206u);
  EXPECT_EQ(without_transport(answer.headers, {{"Content-Length", ""}}),
            testing::bytes_headers("application/pdf", 1'048'576, true, "bytes 0-1048575/20000000"));
  EXPECT_EQ(answer.body.size(), 1'048'576u);
}

TEST_P(LoopbackServerTest, AVideoSavedAsACopyIsSentWholeAndPlayedInWindows) {
  const std::string named = session_path("clip") + "?download-name=clip%201.mp4";
  const HttpAnswer saved = fetch("GET", named);
  EXPECT_EQ(saved.status, 200u);
  EXPECT_EQ(without_transport(saved.headers, {{"Content-Length", ""}}),
            testing::bytes_headers("video/mp4", 3'000'000, false));
  EXPECT_EQ(saved.body, read_file(files_.folder() / "clip"));

  EXPECT_EQ(fetch("GET", named, {"--header", "Range: bytes=0-"}).status, 206u);
  const HttpAnswer played = fetch("GET", session_path("clip") + "?other=download-name");
  EXPECT_EQ(played.status, 206u);
  EXPECT_EQ(played.body.size(), 1'048'576u);
}

TEST_P(LoopbackServerTest, EncodedSlashesAreNotDecoded) {
  // libsoup itself normalises the target before any handler runs (dot
  // segments, encoded unreserved characters); raw paths keep the rest.
  EXPECT_EQ(fetch("GET", "/" + std::string(kSession) + "%2Fphoto").status, 404u);
  EXPECT_EQ(fetch("GET", "/" + std::string(kSession) + "/photo%2F").status, 404u);
  EXPECT_EQ(fetch("GET", session_path("photo") + "?download=1").status, 200u);
  EXPECT_EQ(fetch("GET", "//" + session_path("photo")).status, 200u);
}

TEST_P(LoopbackServerTest, OnlyItsOwnHostIsServed) {
  const std::string port = server_->origin().substr(server_->origin().rfind(':') + 1);
  const std::vector<std::string> foreign{"localhost:" + port, "127.0.0.1",
                                        "127.0.0.1:" + std::to_string(std::stoi(port) + 1), "example.com",
                                        "127.0.0.1:0" + port};
  for (const std::string& host : foreign) {
    SCOPED_TRACE(host);
    const HttpAnswer answer = fetch("GET", session_path("photo"), {"--header", "Host: " + host});
    EXPECT_EQ(answer.status, 404u);
    EXPECT_EQ(without_transport(answer.headers, {}), AssetHeaders{});
    EXPECT_EQ(answer.body, "");
  }
  // libsoup keeps both of two Host headers: either order is refused.
  const std::string own = "Host: 127.0.0.1:" + port + "\r\n";
  const std::string request = "GET " + session_path("photo") + " HTTP/1.1\r\n";
  const std::string end = "Connection: close\r\n\r\n";
  EXPECT_EQ(raw_status_line(request + own + end), "HTTP/1.1 200 OK");
  EXPECT_EQ(raw_status_line(request + own + "Host: example.com\r\n" + end), "HTTP/1.1 404 Not Found");
  EXPECT_EQ(raw_status_line(request + "Host: example.com\r\n" + own + end), "HTTP/1.1 404 Not Found");
  // A target in absolute form names the host in place of the Host header.
  const std::string absolute = "GET http://example.com" + session_path("photo") + " HTTP/1.1\r\n";
  EXPECT_EQ(raw_status_line(absolute + own + end), "HTTP/1.1 404 Not Found");
  const std::string absolute_own = "GET " + url(session_path("photo")) + " HTTP/1.1\r\n";
  EXPECT_EQ(raw_status_line(absolute_own + own + end), "HTTP/1.1 200 OK");
  // A Host that makes no URL is refused by libsoup before the handler runs.
  const HttpAnswer unparsable = fetch("GET", session_path("photo"), {"--header", "Host: 127.0.0.1:" + port + "."});
  EXPECT_EQ(unparsable.status, 400u);
  EXPECT_EQ(unparsable.body, "");
}

TEST_P(LoopbackServerTest, HeadSendsNoBodyOnAConnectionThatIsKept) {
  // Were a body sent after the HEAD answer, the next answer on the same
  // connection would be read from its bytes.
  const std::string head = (files_.folder() / "head.txt").string();
  const std::string second = (files_.folder() / "second.txt").string();
  const std::string body = (files_.folder() / "body.bin").string();
  ASSERT_EQ(curl({"--head", "--dump-header", head, "--output", "/dev/null", url(session_path("clip")), "--next",
                  "--dump-header", second, "--output", body, "--header", "Range: bytes=5-9",
                  url(session_path("photo"))}),
            0);
  EXPECT_EQ(parse_head(read_file(head)).status, 200u);
  EXPECT_EQ(first_header_value(parse_head(read_file(head)).headers, "Content-Length"), "3000000");
  EXPECT_EQ(parse_head(read_file(second)).status, 206u);
  EXPECT_EQ(read_file(body), testing::patterned_bytes(1000).substr(5, 5));
}

TEST_P(LoopbackServerTest, FileBodiesSentFromTheFileKeepTheConnectionForTheNextRequest) {
  // Windows of a stored file go out after the head straight from the file,
  // and the connection then serves the next request: every answer below is
  // byte-exact on one connection, a HEAD among them sending no body.
  const std::string movie = testing::patterned_bytes(2'500'000);
  files_.add("movie", "video/mp4", movie);
  struct Transfer {
    std::string method;
    std::optional<std::string> range;
    unsigned status;
    std::string body;
  };
  const std::vector<Transfer> transfers{
      {"GET", "bytes=1000000-", 206, movie.substr(1'000'000, 1'048'576)},
      {"HEAD", std::nullopt, 200, ""},
      {"GET", "bytes=-300", 206, movie.substr(movie.size() - 300)},
      {"GET", std::nullopt, 206, movie.substr(0, 1'048'576)},
      {"GET", "bytes=5-9", 206, movie.substr(5, 5)},
  };
  std::vector<std::string> arguments{"--verbose", "--stderr", (files_.folder() / "trace.txt").string()};
  for (std::size_t i = 0; i < transfers.size(); ++i) {
    if (i > 0) arguments.push_back("--next");
    const std::string stem = (files_.folder() / ("answer" + std::to_string(i))).string();
    // curl writes the head of a HEAD answer as its output.
    const bool head = transfers[i].method == "HEAD";
    arguments.insert(arguments.end(),
                     {"--dump-header", stem + ".head", "--output", head ? "/dev/null" : stem + ".body"});
    if (head) arguments.push_back("--head");
    if (transfers[i].range) arguments.insert(arguments.end(), {"--header", "Range: " + *transfers[i].range});
    arguments.push_back(url(session_path("movie")));
  }
  ASSERT_EQ(curl(arguments), 0);
  for (std::size_t i = 0; i < transfers.size(); ++i) {
    SCOPED_TRACE(i);
    const std::string stem = (files_.folder() / ("answer" + std::to_string(i))).string();
    const HttpAnswer answer = parse_head(read_file(stem + ".head"));
    EXPECT_EQ(answer.status, transfers[i].status);
    EXPECT_EQ(first_header_value(answer.headers, "Content-Length"),
              std::to_string(transfers[i].method == "HEAD" ? movie.size() : transfers[i].body.size()));
    if (transfers[i].method != "HEAD") {
      EXPECT_TRUE(read_file(stem + ".body") == transfers[i].body);
    }
  }
  const std::string trace = read_file(files_.folder() / "trace.txt");
  std::size_t connects = 0;
  for (std::size_t at = 0; (at = trace.find("Connected to ", at)) != std::string::npos; ++at) ++connects;
  EXPECT_EQ(connects, 1u) << trace;
}

TEST_P(LoopbackServerTest, AGetWithoutARangeGetsAWholeFileOfAnySizeWithoutTheServersMemory) {
  // Over the in-memory bound of the scheme: the origin sends it from the
  // file, so a viewer or a download that asks without a range gets it all.
  const std::string bytes = testing::patterned_bytes(20'000'000);
  files_.add("large", "image/png", bytes);
  const std::string head = (files_.folder() / "large.head").string();
  const std::string body = (files_.folder() / "large.body").string();

  const testing::PeakMemoryGrowth growth;
  ASSERT_EQ(curl({"--dump-header", head, "--output", body, url(session_path("large"))}), 0);
  const std::int64_t grown = growth.bytes();

  const HttpAnswer answer = parse_head(read_file(head));
  EXPECT_EQ(answer.status, 200u);
  EXPECT_EQ(without_transport(answer.headers, {}), testing::bytes_headers("image/png", bytes.size(), false));
  EXPECT_TRUE(read_file(body) == bytes);
  EXPECT_LT(grown, 8 << 20) << "peak memory grew by " << grown << " bytes";
}

TEST_P(LoopbackServerTest, BuiltinMediaAnswerTheBytesOfDemoAsset) {
  const auto files = builtin_media_files();
  ASSERT_EQ(files.size(), 12u);
  for (const EmbeddedFile& file : files) {
    const std::string path = "/builtin/" + std::string(file.path);
    SCOPED_TRACE(path);
    const auto bytes = demo_asset(file.path);
    ASSERT_TRUE(bytes);
    const std::string_view expected(reinterpret_cast<const char*>(bytes->data()), bytes->size());
    std::string served;
    while (served.size() < expected.size()) {
      const HttpAnswer part =
          fetch("GET", path, {"--header", "Range: bytes=" + std::to_string(served.size()) + "-"});
      ASSERT_EQ(part.status, 206u);
      ASSERT_FALSE(part.body.empty());
      served += part.body;
    }
    EXPECT_TRUE(served == expected);
    expect_same_as_handler("GET", path);
    expect_same_as_handler("HEAD", path);
  }
  const auto mp4 = std::find_if(files.begin(), files.end(), [](const EmbeddedFile& f) { return f.path.ends_with(".mp4"); });
  ASSERT_NE(mp4, files.end());
  const HttpAnswer head = fetch("HEAD", "/builtin/" + std::string(mp4->path));
  EXPECT_EQ(head.status, 200u);
  EXPECT_EQ(first_header_value(head.headers, "Content-Type"), "video/mp4");
}

TEST_P(LoopbackServerTest, TheHandlerIsCalledOnTheServersOwnThread) {
  EXPECT_FALSE(LoopbackMediaServer::on_server_thread());
  EXPECT_EQ(fetch("GET", session_path("photo")).status, 200u);
  EXPECT_EQ(fetch("GET", "/x").status, 404u);
  EXPECT_EQ(calls_elsewhere_, 0);
}

TEST(LoopbackFileBodyTest, AFileThatEndsBeforeItsWindowEndsTheConnection) {
  // The head promised 100 bytes and the file holds 10: the connection is
  // closed rather than left waiting, and the server serves the next one.
  testing::TempFolder folder;
  testing::write_text(folder / "short", "0123456789");
  const MediaHandler handler = [&](MediaRequest request, MediaResponder respond) {
    ASSERT_TRUE(request.takes_file_window);
    auto file = std::make_shared<const UniqueFd>(::open((folder / "short").c_str(), O_RDONLY | O_CLOEXEC));
    respond(MediaResponse{200, {{"Content-Length", request.path == "/short" ? "100" : "10"}}, std::string(),
                          MediaFileWindow{file, 0, request.path == "/short" ? 100u : 10u}});
  };
  auto server = LoopbackMediaServer::start(handler);
  ASSERT_TRUE(server) << server.error();
  using Outcome = std::pair<int, std::string>;  // curl's exit code and the body it got
  const auto fetch = [&](const std::string& path) {
    gchar* out = nullptr;
    gint wait_status = -1;
    const std::string target = (*server)->origin() + path;
    const gchar* argv[] = {"curl", "--silent", "--max-time", "10", target.c_str(), nullptr};
    EXPECT_TRUE(g_spawn_sync(nullptr, const_cast<gchar**>(argv), nullptr, G_SPAWN_SEARCH_PATH, nullptr, nullptr,
                             &out, nullptr, &wait_status, nullptr));
    const Outcome answer{WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : -1, out ? out : ""};
    g_free(out);
    return answer;
  };
  constexpr int kClosedWithBytesOutstanding = 18;  // curl's code; a timeout would be 28
  EXPECT_EQ(fetch("/short"), Outcome(kClosedWithBytesOutstanding, "0123456789"));
  EXPECT_EQ(fetch("/whole"), Outcome(0, "0123456789"));
}

INSTANTIATE_TEST_SUITE_P(WorkRuns, LoopbackServerTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "OnTheServersThread" : "OnThePool";
                         });

}  // namespace
}  // namespace pelorin
