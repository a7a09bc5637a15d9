// The curl client against real servers on 127.0.0.1: answers, refusals,
// servers that misbehave, limits, images, and the pump's delivery rules.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>

#include "platform/backends/desktop/CurlHttpClient.h"
#include "platform/net/TestServers.h"

namespace cr::net {
namespace {

using namespace std::chrono_literals;
using cr::testing::closedPort;
using cr::testing::encodeImage;
using cr::testing::HttpTestServer;
using cr::testing::pumpUntil;
using cr::testing::RawTcpServer;

// Runs CurlHttpClient against small local servers and checks what reaches its handlers. The
// fixture's HttpTestServer gives well-formed HTTP answers, while RawTcpServer covers peers that
// stall, hang up or send nonsense. A request only queues work: its handler runs from a later
// pump() on the test's own thread, so the tests start requests and then pump until a condition
// holds. The limits set here are tight, so that small bodies and short waits reach them, and tests
// that need one particular limit to act widen or narrow the others first.
HttpOptions quickOptions() {
  HttpOptions o;
  o.connectTimeout = 2s;
  o.totalTimeout = 10s;
  // Ends a stalled transfer long before the total timeout, which lets a test tell the two apart by
  // the time taken.
  o.lowSpeedWindow = 1s;
  // The routes sit around this value: /at-cap sends exactly 4096 bytes and passes, /big sends 5000
  // and /big-chunked 10000, and both fail.
  o.maxBodyBytes = 4096;
  // Images have a byte cap of their own, so a body too big for a text request can still be
  // accepted for decoding.
  o.image.maxBytes = 64 * 1024;
  // /huge.png is 65 pixels wide, one over the limit.
  o.image.maxWidth = 64;
  o.image.maxHeight = 64;
  o.maxRedirects = 3;
  o.plainHttpHost = "127.0.0.1";  // the test servers are plain http on loopback
  return o;
}

// Googletest builds a new fixture for each test, so the server and the counters start afresh every
// time.
class CurlHttpClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto& r = server_.routes();
    r.Get("/ok", [](const httplib::Request&, httplib::Response& res) { res.set_content("hello", "text/plain"); });
    r.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
      res.status = 404;
      res.set_content("not here", "text/plain");
    });
    r.Get("/fail", [](const httplib::Request&, httplib::Response& res) { res.status = 500; });
    r.Get("/moved", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/ok"); });
    r.Get("/loop", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/loop"); });
    // The client has to stop at this redirect rather than follow it out of HTTP.
    r.Get("/to-file", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("file:///etc/passwd"); });
    r.Get("/big",
          [](const httplib::Request&, httplib::Response& res) { res.set_content(std::string(5000, 'b'), "text/plain"); });
    r.Get("/big-chunked", [](const httplib::Request&, httplib::Response& res) {
      // Chunked replies announce no length, so the client can notice the cap only while the pieces
      // arrive.
      res.set_chunked_content_provider("text/plain", [](size_t, httplib::DataSink& sink) {
        const std::string piece(1000, 'c');
        for (int i = 0; i < 10; ++i) {
          // A failed write means that the client has gone; returning false ends the reply.
          if (!sink.write(piece.data(), piece.size())) return false;
        }
        sink.done();
        return true;
      });
    });
    r.Get("/at-cap",
          [](const httplib::Request&, httplib::Response& res) { res.set_content(std::string(4096, 'a'), "text/plain"); });
    r.Get("/icon.png", [icon = encodeImage(3, 2)](const httplib::Request&, httplib::Response& res) {
      res.set_content(icon, "image/png");
    });
    r.Get("/huge.png", [huge = encodeImage(65, 8)](const httplib::Request&, httplib::Response& res) {
      res.set_content(huge, "image/png");
    });
    // The header claims PNG, so the refusal has to come from looking at the bytes.
    r.Get("/not-an-image",
          [](const httplib::Request&, httplib::Response& res) { res.set_content("<html>oops</html>", "image/png"); });
    r.Get("/hit", [this](const httplib::Request& req, httplib::Response& res) {
      hits_ += 1;
      lastHitQuery_ = req.get_param_value("id");
      res.set_content("counted", "text/plain");
    });
    r.Get("/flaky", [this](const httplib::Request&, httplib::Response& res) {
      // Counts before comparing: calls one and two get 503, the third gets the text.
      if (++flakyCalls_ < 3) {
        res.status = 503;
      } else {
        res.set_content("at last", "text/plain");
      }
    });
    server_.start();
  }

  // Turns the callback into a return value by pumping until the handler has filled got. If that
  // never happens, the expectation fails and the caller receives a failure response instead of
  // reading an empty optional.
  HttpResponse fetch(CurlHttpClient& client, const std::string& url) {
    std::optional<HttpResponse> got;
    client.get(url, [&](HttpResponse r) { got = std::move(r); });
    EXPECT_TRUE(pumpUntil(client, [&] { return got.has_value(); })) << url;
    return got.value_or(HttpResponse::failure("no answer"));
  }

  ImageResponse fetchImage(CurlHttpClient& client, const std::string& url) {
    std::optional<ImageResponse> got;
    client.getImage(url, [&](ImageResponse r) { got = std::move(r); });
    EXPECT_TRUE(pumpUntil(client, [&] { return got.has_value(); })) << url;
    return got.value_or(ImageResponse::failure("no answer"));
  }

  HttpTestServer server_;
  // Atomic because the server's threads count while the test thread reads.
  std::atomic<int> hits_{0};
  std::atomic<int> flakyCalls_{0};
  std::string lastHitQuery_;
};

TEST_F(CurlHttpClientTest, AnswersCarryStatusBodyAndTheErrorFlag) {
  CurlHttpClient client(quickOptions());
  const struct {
    std::string url;
    long status;
    bool error;
    std::string body;
    // Text the error must contain, or nullptr where any non-empty wording will do.
    const char* errorHas;
  } cases[] = {
      {server_.url("/ok"), 200, false, "hello", nullptr},
      {server_.url("/missing"), 404, false, "not here", nullptr},
      {server_.url("/fail"), 500, false, "", nullptr},
      {server_.url("/moved"), 200, false, "hello", nullptr},
      {server_.url("/at-cap"), 200, false, std::string(4096, 'a'), nullptr},
      {server_.url("/loop"), 302, true, "", "redirect"},
      {server_.url("/to-file"), 302, true, "", nullptr},
      {server_.url("/big"), 200, true, "", "larger than 4096 bytes"},
      {server_.url("/big-chunked"), 200, true, "", "larger than 4096 bytes"},
      {"http://127.0.0.1:" + std::to_string(closedPort()) + "/", 0, true, "", nullptr},
      {"file:///etc/passwd", 0, true, "", "refused address"},
      {"ftp://127.0.0.1/x", 0, true, "", "refused address"},
      {"not a url", 0, true, "", "refused address"},
  };
  // One client serves all rows, so a failed request must not disturb the next.
  for (const auto& c : cases) {
    const HttpResponse r = fetch(client, c.url);
    EXPECT_EQ(r.error, c.error) << c.url << ": " << r.errorText;
    EXPECT_EQ(r.body, c.body) << c.url;
    // The status is compared only for complete answers; a failed row is judged by its flag and
    // text.
    if (c.error) {
      EXPECT_FALSE(r.errorText.empty()) << c.url;
    } else {
      EXPECT_EQ(r.status, c.status) << c.url;
    }
    if (c.errorHas != nullptr) {
      EXPECT_NE(r.errorText.find(c.errorHas), std::string::npos) << c.url << ": " << r.errorText;
    }
    // Narrower than the absence of an error: 404 and 500 arrive as proper answers with error
    // false, yet ok() is false.
    EXPECT_EQ(r.ok(), !c.error && c.status == 200) << c.url;
  }
  EXPECT_EQ(client.pendingCount(), 0u);
}

TEST_F(CurlHttpClientTest, MisbehavingServersEndInAnErrorWithoutBlockingThePump) {
  const struct {
    const char* name;
    // Sent as raw bytes, so a row can promise 1000 bytes and deliver three. The endless row gives
    // no length, and its first 8192 bytes already exceed the 4096 cap.
    std::string reply;
    RawTcpServer::After after;
  } cases[] = {
      {"accepts and never answers", "", RawTcpServer::After::Hold},
      {"sends headers then stalls", "HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\nabc", RawTcpServer::After::Hold},
      {"cuts the body short", "HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\nabc", RawTcpServer::After::Close},
      {"answers with garbage", "SSH-2.0-nonsense\r\n\x01\x02\x03 not http at all\r\n\r\n", RawTcpServer::After::Close},
      {"closes without a word", "", RawTcpServer::After::Close},
      {"streams an endless body", "HTTP/1.1 200 OK\r\n\r\n" + std::string(8192, 'z'), RawTcpServer::After::Stream},
  };
  HttpOptions options = quickOptions();
  options.totalTimeout = 30s;  // only the low-speed abort may end the stalls in time
  CurlHttpClient client(options);
  for (const auto& c : cases) {
    RawTcpServer server(c.reply, c.after);
    std::optional<HttpResponse> got;
    const auto started = std::chrono::steady_clock::now();
    client.get(server.url("/catalogue"), [&](HttpResponse r) { got = std::move(r); });
    // Waits longer than the 10 s bound checked below, so a merely late ending is reported as late
    // and not as missing.
    const bool done = pumpUntil(
        client, [&] { return got.has_value(); }, 15s);
    // Has to be an ASSERT, because the lines below read through got.
    ASSERT_TRUE(done) << c.name << ": no answer within 15 s";
    EXPECT_TRUE(got->error) << c.name;
    // The part that did arrive, such as "abc", must not be handed out as a body.
    EXPECT_TRUE(got->body.empty()) << c.name;
    EXPECT_FALSE(got->errorText.empty()) << c.name;
    EXPECT_LT(std::chrono::steady_clock::now() - started, 10s) << c.name << " ended by the total timeout only";
  }
}

TEST_F(CurlHttpClientTest, TotalTimeoutEndsASlowTrickle) {
  // One byte every 200 ms keeps above the low-speed floor; the total timeout ends it.
  auto stop = std::make_shared<std::atomic<bool>>(false);
  // The flag is shared by value because the server belongs to the fixture and may still run this
  // provider after the test body has returned.
  server_.routes().Get("/trickle", [stop](const httplib::Request&, httplib::Response& res) {
    // Not a text type, so the test server does not compress (and so buffer) it.
    res.set_chunked_content_provider("application/octet-stream", [stop](size_t, httplib::DataSink& sink) {
      // Left alone this would last 20 s (100 steps of 200 ms), far beyond the 1.5 s total timeout;
      // the flag lets it finish early.
      for (int i = 0; i < 100 && !*stop; ++i) {
        std::this_thread::sleep_for(200ms);
        if (!sink.write("x", 1)) return false;
      }
      sink.done();
      return true;
    });
  });
  HttpOptions options = quickOptions();
  options.totalTimeout = 1500ms;
  // A loaded machine can stall the server thread past a 1 s low-speed window;
  // widen it so that only the total timeout can end this transfer.
  options.lowSpeedWindow = 30s;
  CurlHttpClient client(options);
  const auto started = std::chrono::steady_clock::now();
  const HttpResponse r = fetch(client, server_.url("/trickle"));
  EXPECT_TRUE(r.error);
  // Leaves out the first letter so that either capitalisation matches.
  EXPECT_NE(r.errorText.find("imeout"), std::string::npos) << r.errorText;
  // Rules out the low-speed abort as the cause.
  EXPECT_EQ(r.errorText.find("too slow"), std::string::npos) << r.errorText;
  EXPECT_LT(std::chrono::steady_clock::now() - started, 10s);
  *stop = true;
}

TEST_F(CurlHttpClientTest, PumpNeverWaitsForTheNetwork) {
  RawTcpServer silent("", RawTcpServer::After::Hold);
  CurlHttpClient client(quickOptions());
  bool called = false;
  client.get(silent.url(), [&](HttpResponse) { called = true; });
  auto longest = std::chrono::steady_clock::duration::zero();
  // About 0.2 s of pumping, well inside the 1 s low-speed window, so the request should still be
  // open at the end.
  for (int i = 0; i < 200; ++i) {
    const auto before = std::chrono::steady_clock::now();
    client.pump();
    longest = std::max(longest, std::chrono::steady_clock::now() - before);
    std::this_thread::sleep_for(1ms);
  }
  EXPECT_FALSE(called);
  // Proves that a connection was made, so the pumps really had a silent peer they could have
  // waited on.
  EXPECT_EQ(silent.accepted(), 1);
  // The server stays silent for seconds; a pump that waited on it would show here.
  EXPECT_LT(longest, 500ms);
  EXPECT_EQ(client.pendingCount(), 1u);
}

TEST_F(CurlHttpClientTest, HandlersRunOnlyInALaterPumpAndMayStartRequests) {
  CurlHttpClient client(quickOptions());
  std::vector<std::string> events;
  // Refused at once, yet delivered by pump(), not inside get().
  client.get("gopher://x", [&](HttpResponse r) { events.push_back("refused:" + std::to_string(r.error)); });
  // Nothing has been pumped yet, so even an immediate refusal must still be queued.
  EXPECT_TRUE(events.empty());

  // A retry loop: each failure starts the next attempt from inside the handler.
  std::function<void()> attempt = [&] {
    // Runs from inside a handler after the first round, so the client must accept new requests
    // while it is delivering.
    client.get(server_.url("/flaky"), [&](HttpResponse r) {
      events.push_back(std::to_string(r.status));
      // A 503 carries no transport error, so the retry has to test ok() and not the error flag.
      if (!r.ok()) attempt();
    });
  };
  attempt();
  // One refusal and three attempts make four events.
  ASSERT_TRUE(pumpUntil(client, [&] { return events.size() == 4; }));
  EXPECT_EQ(events, (std::vector<std::string>{"refused:1", "503", "503", "200"}));
  EXPECT_EQ(flakyCalls_, 3);
  EXPECT_EQ(client.pendingCount(), 0u);
}

TEST_F(CurlHttpClientTest, CancelledRequestsNeverCallBack) {
  RawTcpServer silent("", RawTcpServer::After::Hold);
  CurlHttpClient client(quickOptions());
  int calls = 0;
  // Three stages are covered: a request held open by the server, one refused with its answer
  // already queued, and one that completes.
  const RequestId onWire = client.get(silent.url(), [&](HttpResponse) { ++calls; });
  const RequestId refused = client.get("mailto:x", [&](HttpResponse) { ++calls; });
  const RequestId done = client.get(server_.url("/ok"), [&](HttpResponse) { ++calls; });
  EXPECT_TRUE(client.cancel(onWire));
  // The refusal is decided but not yet delivered, so it can still be withdrawn.
  EXPECT_TRUE(client.cancel(refused));
  EXPECT_FALSE(client.cancel(onWire)) << "already gone";
  EXPECT_FALSE(client.cancel(0));
  ASSERT_TRUE(pumpUntil(client, [&] { return calls == 1; }));
  EXPECT_FALSE(client.cancel(done)) << "delivered";
  // Extra rounds give a stray callback the chance to show itself.
  for (int i = 0; i < 20; ++i) client.pump();
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(client.pendingCount(), 0u);
}

TEST_F(CurlHttpClientTest, FireAndForgetReachesTheServer) {
  CurlHttpClient client(quickOptions());
  // The escape must travel unchanged: the server decodes %2B to a plus sign. Escaped twice it
  // would arrive as "%2B", and sent as a bare plus it would be read as a space.
  client.fireAndForget(server_.url("/hit?id=com.example%2Bkids"));
  client.fireAndForget("javascript:alert(1)");  // refused quietly
  // Only the first request counts; the refused address leaves nothing pending.
  EXPECT_EQ(client.pendingCount(), 1u);
  ASSERT_TRUE(pumpUntil(client, [&] { return client.pendingCount() == 0; }));
  EXPECT_EQ(hits_, 1);
  EXPECT_EQ(lastHitQuery_, "com.example+kids");
}

TEST_F(CurlHttpClientTest, ImagesAreDecodedOrRefused) {
  CurlHttpClient client(quickOptions());
  const ImageResponse icon = fetchImage(client, server_.url("/icon.png"));
  ASSERT_TRUE(icon.ok()) << icon.errorText;
  EXPECT_EQ(icon.status, 200);
  EXPECT_EQ(icon.image.width, 3);
  EXPECT_EQ(icon.image.height, 2);
  // Four bytes a pixel: 3 x 2 x 4 = 24.
  EXPECT_EQ(icon.image.rgba.size(), 24u);

  const struct {
    std::string url;
    // An empty string is found in any text, so the closed-port row leaves the wording open. Unlike
    // text requests, images treat 404 and 500 as errors. The 10000 bytes of /big-chunked fit the
    // 64 KiB image cap and fail only at decoding.
    const char* errorHas;
  } failures[] = {
      {server_.url("/missing"), "HTTP status 404"},
      {server_.url("/fail"), "HTTP status 500"},
      {server_.url("/not-an-image"), "not a PNG or JPEG"},
      {server_.url("/huge.png"), "more than 64x64"},
      {server_.url("/big-chunked"), "not a PNG"},
      {"http://127.0.0.1:" + std::to_string(closedPort()) + "/x.png", ""},
      {"file:///tmp/x.png", "refused address"},
  };
  for (const auto& f : failures) {
    const ImageResponse r = fetchImage(client, f.url);
    EXPECT_TRUE(r.error) << f.url;
    EXPECT_TRUE(r.image.rgba.empty()) << f.url;
    EXPECT_EQ(r.image.width, 0) << f.url;
    EXPECT_NE(r.errorText.find(f.errorHas), std::string::npos) << f.url << ": " << r.errorText;
  }
}

TEST_F(CurlHttpClientTest, ImageBodyOverTheByteCapIsRefused) {
  HttpOptions options = quickOptions();
  options.image.maxBytes = 200;
  // Guards the premise: if the encoded file fitted in 200 bytes, the cap would never be tested.
  ASSERT_GT(encodeImage(65, 8).size(), 200u);
  CurlHttpClient client(options);
  const ImageResponse r = fetchImage(client, server_.url("/huge.png"));
  EXPECT_TRUE(r.error);
  // This picture is also too wide, so the wording shows that the byte cap stopped it before its
  // size was judged.
  EXPECT_NE(r.errorText.find("larger than 200 bytes"), std::string::npos) << r.errorText;
}

TEST_F(CurlHttpClientTest, ManyRequestsAtOnceAllFinishInAnyOrder) {
  // The test server has as few as 8 worker threads, each held by one open
  // connection, and a listen backlog of 5 (a dropped connect is retried by
  // the kernel after 1 s); stay within its means.
  HttpOptions options = quickOptions();
  // The default window of 1 s is no longer than a single connect retry, so it could end a request
  // that is merely queued.
  options.lowSpeedWindow = 5s;
  options.connectTimeout = 10s;
  CurlHttpClient client(options);
  int texts = 0;
  int images = 0;
  for (int i = 0; i < 4; ++i) {
    client.get(server_.url("/ok"), [&](HttpResponse r) { texts += r.ok() ? 1 : 0; });
    client.getImage(server_.url("/icon.png"), [&](ImageResponse r) { images += r.ok() ? 1 : 0; });
  }
  // Exact, because no answer can be delivered before the first pump: four rounds of two requests.
  EXPECT_EQ(client.pendingCount(), 8u);
  ASSERT_TRUE(pumpUntil(client, [&] { return client.pendingCount() == 0; }));
  EXPECT_EQ(texts, 4);
  EXPECT_EQ(images, 4);
}

TEST_F(CurlHttpClientTest, DestroyingTheClientWithRequestsInFlightCallsNothing) {
  RawTcpServer silent("", RawTcpServer::After::Hold);
  int calls = 0;
  {
    // The inner block destroys the client before the count is read, while the silent server
    // outlives it and keeps its connections open.
    CurlHttpClient client(quickOptions());
    client.get(silent.url(), [&](HttpResponse) { ++calls; });
    client.getImage(server_.url("/icon.png"), [&](ImageResponse) { ++calls; });
    client.fireAndForget(silent.url("/hit"));
    for (int i = 0; i < 5; ++i) client.pump();
  }
  EXPECT_EQ(calls, 0);
}

TEST(IsHttpUrl, AcceptsOnlyAbsoluteHttpAddressesWithAHost) {
  const struct {
    const char* url;
    bool ok;
  } cases[] = {
      {"https://example.org/store/apps/details?id=a.b", true},
      {"http://127.0.0.1:8080/", true},
      {"HTTPS://EXAMPLE.ORG", true},
      {"http://user@host/x", true},
      {"http://[::1]:80/", true},
      {"https://", false},
      {"http:///path", false},
      {"http://:80/", false},
      {"http:example.org", false},
      {"file:///etc/passwd", false},
      {"ftp://example.org/", false},
      {"market://details?id=x", false},
      {"javascript:alert(1)", false},
      {"", false},
      {"//example.org", false},
      {"http://exa mple.org/", false},
      {"http://example.org/\r\nHost: evil", false},
  };
  for (const auto& c : cases) EXPECT_EQ(isHttpUrl(c.url), c.ok) << c.url;
}

}  // namespace
}  // namespace cr::net
