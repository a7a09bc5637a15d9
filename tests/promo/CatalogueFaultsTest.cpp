// The real game's icon catalogue (the main menu scene from content/, the curl
// client, headless frames) against a loopback server that misbehaves: every
// network fault on the catalogue request, retried after the growing wait while
// frames keep running and scenes change, then served properly; and a good
// catalogue whose icon links fail in every way, including 50 MB files that the
// image cap cuts off early.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "app/Autoplay.h"
#include "platform/core/Engine.h"
#include "platform/backends/desktop/CurlHttpClient.h"
#include "platform/net/FixedConnectivity.h"
#include "platform/net/RecordingUrlOpener.h"
#include "platform/net/TestServers.h"
#include "platform/prefs/MemoryPreferenceStore.h"
#include "promo/CatalogueHarness.h"
#include "promo/IconAdSlot.h"
#include "promo/ServerIconAD.h"
#include "platform/core/Persistent.h"

namespace cr {
namespace {

using namespace std::chrono_literals;
using crtest::entryJson;
using Clock = std::chrono::steady_clock;

// A loopback server that answers each request with a scripted byte sequence
// chosen by path: proper answers, garbage, stalls, cut-off and endless bodies.
// It is bound at once but refuses connections until listen(). Counts the
// requests and the bytes the kernel took for sending, per path.
class ScriptServer {
 public:
  struct Reply {
    std::string bytes;          // sent first: status line, headers, start of the body
    std::size_t fillBytes = 0;  // then this many filler bytes
    bool hold = false;          // then keep the connection open (else close it)
  };
  using Script = std::function<Reply(const std::string& path)>;

  explicit ScriptServer(Script script) : script_(std::move(script)) {
    listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0)
      throw std::runtime_error("cannot bind on loopback");
    socklen_t len = sizeof addr;
    getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
  }
  ~ScriptServer() {
    stop_ = true;
    if (acceptor_.joinable()) acceptor_.join();
    std::lock_guard lock(mutex_);
    for (auto& t : connections_) t.join();
    close(listener_);
  }

  void listen() {
    if (acceptor_.joinable()) return;
    if (::listen(listener_, 64) != 0) throw std::runtime_error("cannot listen on loopback");
    acceptor_ = std::thread([this] { acceptLoop(); });
  }

  std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
  int requests(const std::string& path) {
    std::lock_guard lock(mutex_);
    return requests_[path];
  }
  std::size_t sent(const std::string& path) {
    std::lock_guard lock(mutex_);
    return sent_[path];
  }

 private:
  bool waitFor(int fd, short events) {
    pollfd p{fd, events, 0};
    while (!stop_)
      if (poll(&p, 1, 20) > 0) return true;
    return false;
  }

  void acceptLoop() {
    while (waitFor(listener_, POLLIN)) {
      const int fd = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd < 0) continue;
      // A small send buffer, so the count of sent bytes tracks what the client read.
      const int small = 16 * 1024;
      setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &small, sizeof small);
      std::lock_guard lock(mutex_);
      connections_.emplace_back([this, fd] { serve(fd); });
    }
  }

  bool sendAll(int fd, const std::string& path, const char* data, std::size_t n) {
    while (n > 0) {
      if (!waitFor(fd, POLLOUT)) return false;
      const ssize_t k = send(fd, data, n, MSG_NOSIGNAL | MSG_DONTWAIT);
      if (k < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) continue;
      if (k <= 0) return false;
      {
        std::lock_guard lock(mutex_);
        sent_[path] += static_cast<std::size_t>(k);
      }
      data += k;
      n -= static_cast<std::size_t>(k);
    }
    return true;
  }

  void serve(int fd) {
    std::string head;
    char buffer[2048];
    while (head.find("\r\n\r\n") == std::string::npos && waitFor(fd, POLLIN)) {
      const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
      if (n <= 0) break;
      head.append(buffer, static_cast<std::size_t>(n));
    }
    // "GET /path HTTP/1.1"
    const auto first = head.find(' '), second = head.find(' ', first + 1);
    const std::string path = first == std::string::npos || second == std::string::npos
                                 ? std::string()
                                 : head.substr(first + 1, second - first - 1);
    {
      std::lock_guard lock(mutex_);
      ++requests_[path];
    }
    const Reply reply = script_(path);
    bool open = sendAll(fd, path, reply.bytes.data(), reply.bytes.size());
    const std::string filler(16 * 1024, 'x');
    for (std::size_t left = reply.fillBytes; open && left > 0;) {
      const std::size_t n = std::min(left, filler.size());
      open = sendAll(fd, path, filler.data(), n);
      left -= n;
    }
    if (reply.hold)
      while (!stop_) std::this_thread::sleep_for(10ms);
    close(fd);
  }

  Script script_;
  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::thread acceptor_;
  std::mutex mutex_;
  std::vector<std::thread> connections_;
  std::map<std::string, int> requests_;
  std::map<std::string, std::size_t> sent_;
};

std::string httpReply(const std::string& status, const std::string& type, const std::string& body) {
  return "HTTP/1.1 " + status + "\r\nContent-Type: " + type + "\r\nContent-Length: " + std::to_string(body.size()) +
         "\r\nConnection: close\r\n\r\n" + body;
}

// Peak resident memory of this process so far, in bytes.
std::size_t peakResidentBytes() {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::stoull(line.substr(6)) * 1024;
  return 0;
}

// The real game on content/, its catalogue pointed at a loopback address.
// The player has seen the privacy popup, so the menu shows its icons.
class RealGame {
 public:
  explicit RealGame(const std::string& fetchURL) {
    HeadlessOptions o;
    o.contentDir = crtest::contentDir();
    std::ifstream in(o.contentDir / "settings.json");
    const nlohmann::json studio = nlohmann::json::parse(in);
    for (auto& [key, value] : studio.items()) o.settings[key] = value;
    o.settings["ServerIconAD.fetchURL"] = fetchURL;
    o.settings["ServerIconAD.storeHost"] = "store.test";
    o.settings["ServerIconAD.plainHttpTestHost"] = "127.0.0.1";  // the loopback server is plain http

    EngineServices s;
    auto store = std::make_unique<prefs::MemoryPreferenceStore>();
    store->setInt("PrivacyShoneOnce", 1);
    store->setInt("ConsentSet", 1);
    s.prefs = std::move(store);
    // The game's own image caps, with timeouts short enough for a test.
    net::HttpOptions http;
    http.connectTimeout = 2s;
    http.totalTimeout = 5s;
    http.lowSpeedWindow = 1s;
    http.image = {ServerIconAD::kMaxImageBytes, ServerIconAD::kMaxImageSide, ServerIconAD::kMaxImageSide};
    http.plainHttpHost = "127.0.0.1";
    s.http = std::make_unique<net::CurlHttpClient>(http);
    s.connectivity = std::make_unique<net::FixedConnectivity>(net::Reachability::ViaLocalArea);
    s.urls = std::make_unique<net::RecordingUrlOpener>();
    runner = std::make_unique<HeadlessRunner>(o, std::move(s), [](ComponentRegistry& r) { registerGameComponents(r); });
    engine().loadSceneNow("MainMenu");
    for (int i = 1; i <= 5; ++i) slots[i] = slotNamed("IconSlot" + std::to_string(i));
  }
  ~RealGame() { runner.reset(); }

  Engine& engine() { return runner->engine(); }
  ServerIconAD* catalogue() { return keptInstance<ServerIconAD>(engine()); }

  // One frame, timed; a little wall time between frames lets loopback transfers move.
  void step() {
    const auto before = Clock::now();
    runner->step();
    longestFrame = std::max(longestFrame, Clock::now() - before);
    std::this_thread::sleep_for(1ms);
  }
  bool stepUntil(const std::function<bool()>& done, int maxFrames) {
    for (int i = 0; i < maxFrames && !done(); ++i) step();
    return done();
  }

  bool anySlotShowing() const {
    for (int i = 1; i <= 5; ++i)
      if (slots[i] && slots[i]->showingAd) return true;
    return false;
  }

  std::unique_ptr<HeadlessRunner> runner;
  IconAdSlot* slots[6] = {};
  Clock::duration longestFrame{};

 private:
  IconAdSlot* slotNamed(const std::string& name) {
    IconAdSlot* found = nullptr;
    std::function<void(SceneObject&)> walk = [&](SceneObject& o) {
      if (o.name() == name) found = o.getComponent<IconAdSlot>();
      for (auto& ch : o.children()) walk(*ch);
    };
    for (auto& r : engine().roots()) walk(*r);
    return found;
  }
};

TEST(CatalogueFaults, EveryFaultIsRetriedAfterTheGrowingWaitWhileTheGameRunsOn) {
  const std::string png = cr::testing::encodeImage(192, 192);
  const long maxRedirects = net::HttpOptions{}.maxRedirects;
  const struct {
    const char* name;
    ScriptServer::Reply fault;
    bool refused;           // the server is not listening while faulty
    int requestsPerTry;     // requests the server sees per attempt
    bool tooLarge = false;  // said once, in one warning
  } cases[] = {
      {"404", {httpReply("404 Not Found", "text/plain", "not found")}, false, 1},
      {"500", {httpReply("500 Internal Server Error", "text/plain", "")}, false, 1},
      {"connection refused", {}, true, 0},
      {"accepts and never answers", {"", 0, true}, false, 1},
      {"headers then stall", {"HTTP/1.1 200 OK\r\nContent-Length: 1000\r\nConnection: close\r\n\r\n[", 0, true}, false, 1},
      {"body cut short", {"HTTP/1.1 200 OK\r\nContent-Length: 1000\r\nConnection: close\r\n\r\n[{\"id\":1,"}, false, 1},
      {"body over the cap, announced",
       {"HTTP/1.1 200 OK\r\nContent-Length: 52428800\r\nConnection: close\r\n\r\n[", 52428799},
       false,
       1,
       true},
      {"body over the cap, not announced", {"HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n[", 3u << 20}, false, 1, true},
      {"endless redirect loop",
       {"HTTP/1.1 302 Found\r\nLocation: /catalogue\r\nContent-Length: 0\r\nConnection: close\r\n\r\n"},
       false,
       static_cast<int>(maxRedirects) + 1},
      {"garbage instead of HTTP", {std::string("SSH-2.0-x\r\n\x01\x02\x03 no http here\r\n\r\n")}, false, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::atomic<bool> healed{false};
    std::atomic<int> goodAnswers{0};
    std::string catalogueBody;
    ScriptServer server([&](const std::string& path) -> ScriptServer::Reply {
      if (path == "/catalogue") {
        if (!healed) return c.fault;
        ++goodAnswers;
        return {httpReply("200 OK", "application/json", catalogueBody)};
      }
      return {httpReply("200 OK", "image/png", png)};
    });
    catalogueBody =
        "[" + entryJson(1, true, server.url("/i/1.png")) + "," + entryJson(2, true, server.url("/i/2.png")) + "]";
    if (!c.refused) server.listen();

    RealGame game(server.url("/catalogue"));
    ServerIconAD* catalogue = game.catalogue();
    ASSERT_NE(catalogue, nullptr);
    for (int i = 1; i <= 5; ++i) ASSERT_NE(game.slots[i], nullptr) << i;

    // Three failed attempts, with a trip to the order screen and back on the way.
    std::vector<double> starts{game.engine().time().time}, failures;
    int seen = catalogue->attempts();
    bool inFlight = catalogue->requestsInFlight() > 0;
    auto sentAt = Clock::now();
    std::vector<Clock::duration> failedAfter;  // wall time from each request to its failure
    bool wentAway = false, cameBack = false;
    bool shownWhileFaulty = false;
    // Stalls end by the client's timeouts, in wall time; the game's clock runs on meanwhile.
    const auto giveUp = Clock::now() + 60s;
    while (catalogue->attempts() < 4 && Clock::now() < giveUp) {
      game.step();
      const double now = game.engine().time().time;
      if (inFlight && catalogue->requestsInFlight() == 0) {
        failures.push_back(now);
        failedAfter.push_back(Clock::now() - sentAt);
      }
      inFlight = catalogue->requestsInFlight() > 0;
      if (catalogue->attempts() != seen) {
        seen = catalogue->attempts();
        starts.push_back(now);
        sentAt = Clock::now();
      }
      shownWhileFaulty = shownWhileFaulty || game.anySlotShowing();
      if (!wentAway && now >= 0.5) {
        game.engine().loadScene("LevelSelection");
        wentAway = true;
      } else if (wentAway && !cameBack && now >= 2.5) {
        EXPECT_EQ(game.engine().activeScene(), "LevelSelection");
        game.engine().loadScene("MainMenu");
        cameBack = true;
      }
    }
    // Stalls end by the low-speed abort (about 1 to 3 s here), before the 5 s total timeout.
    for (auto d : failedAfter) EXPECT_LT(d, 4500ms) << "a failure took the whole timeout";
    healed = true;
    if (c.refused) server.listen();
    ASSERT_EQ(catalogue->attempts(), 4) << "no fourth attempt";
    EXPECT_TRUE(cameBack);
    EXPECT_EQ(game.catalogue(), catalogue) << "the first catalogue is kept across scenes";
    EXPECT_FALSE(catalogue->adsFetched);
    EXPECT_FALSE(shownWhileFaulty);
    EXPECT_EQ(server.requests("/catalogue"), 3 * c.requestsPerTry);
    // A body past the cap is said once over the three attempts, and nothing else is.
    std::vector<std::string> said;
    for (auto& l : game.engine().log().lines())
      if (l.text.rfind("ServerIconAD:", 0) == 0) said.push_back(l.text);
    if (c.tooLarge) {
      ASSERT_EQ(said.size(), 1u) << ::testing::PrintToString(said);
      EXPECT_EQ(said[0],
                "ServerIconAD: the catalogue answer is larger than 1048576 bytes; it is asked for again after "
                "each wait");
    } else {
      EXPECT_TRUE(said.empty()) << ::testing::PrintToString(said);
    }
    // Each retry comes the growing wait (1, 2, 3 s of game time) after the failed answer.
    ASSERT_EQ(starts.size(), 4u);
    ASSERT_GE(failures.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
      EXPECT_GE(failures[i], starts[i]) << "attempt " << i;
      EXPECT_NEAR(starts[i + 1] - failures[i], static_cast<double>(i + 1), 1.0 / 60 + 1e-6) << "wait " << i;
    }

    // Served properly now: the fourth attempt brings the catalogue and the menu shows both icons.
    ASSERT_TRUE(game.stepUntil([&] { return game.slots[1]->showingAd && game.slots[2]->showingAd; }, 3000));
    EXPECT_EQ(game.engine().activeScene(), "MainMenu");
    EXPECT_TRUE(catalogue->adsFetched);
    EXPECT_EQ(catalogue->fetchedAds.size(), 2u);
    EXPECT_EQ(goodAnswers, 1);
    EXPECT_FALSE(game.slots[3]->showingAd || game.slots[4]->showingAd) << "no entry for them";
    EXPECT_LT(game.longestFrame, 250ms) << "a frame waited on the network";
  }
}

TEST(CatalogueFaults, IconLinksThatFailLeaveOnlyTheirSlotsHiddenAndFiftyMegabytesAreCutOffAtTheCap) {
  const std::string png = cr::testing::encodeImage(192, 192);
  constexpr std::size_t k50MB = 50u << 20;
  const std::string pngStart = png.substr(0, 64);
  const struct {
    int id;
    const char* name;
    const char* path;  // on the script server; nullptr: a closed port
    ScriptServer::Reply reply;
    bool ready;
  } links[] = {
      {1, "a good icon", "/i/ok.png", {httpReply("200 OK", "image/png", png)}, true},
      {2, "404", "/i/404.png", {httpReply("404 Not Found", "text/plain", "gone")}, false},
      {3, "connection refused", nullptr, {}, false},
      {4, "garbage instead of HTTP", "/i/garbage.png", {"\x16\x03\x01 garbage, not http\r\n\r\n"}, false},
      {5,
       "body cut short",
       "/i/cut.png",
       {"HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(png.size()) + "\r\nConnection: close\r\n\r\n" +
        png.substr(0, png.size() / 2)},
       false},
      {6,
       "50 MB, announced",
       "/i/big-announced.png",
       {"HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(k50MB) + "\r\nConnection: close\r\n\r\n" + pngStart,
        k50MB - pngStart.size()},
       false},
      {7,
       "50 MB, not announced",
       "/i/big-stream.png",
       {"HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + pngStart, k50MB - pngStart.size()},
       false},
      {8,
       "headers then stall",
       "/i/stall.png",
       {"HTTP/1.1 200 OK\r\nContent-Length: 5000\r\n\r\n" + pngStart, 0, true},
       false},
      {9, "an HTML page with status 200", "/i/page.png", {httpReply("200 OK", "text/html", "<html>busy</html>")}, false},
  };
  std::string body;
  ScriptServer server([&](const std::string& path) -> ScriptServer::Reply {
    if (path == "/catalogue") return {httpReply("200 OK", "application/json", body)};
    for (const auto& l : links)
      if (l.path && path == l.path) return l.reply;
    return {httpReply("404 Not Found", "text/plain", "")};
  });
  const std::string refused = "http://127.0.0.1:" + std::to_string(cr::testing::closedPort()) + "/i/refused.png";
  body = "[";
  for (const auto& l : links)
    body += (body.size() > 1 ? "," : "") + entryJson(l.id, true, l.path ? server.url(l.path) : refused);
  body += "]";
  server.listen();

  RealGame game(server.url("/catalogue"));
  const std::size_t peakBefore = peakResidentBytes();
  ServerIconAD* catalogue = game.catalogue();
  ASSERT_TRUE(game.stepUntil([&] { return catalogue->adsFetched && catalogue->requestsInFlight() == 0; }, 6000));
  // Two more seconds of checks for the slots.
  for (int i = 0; i < 120; ++i) game.step();

  ASSERT_EQ(catalogue->fetchedAds.size(), std::size(links));
  for (size_t i = 0; i < std::size(links); ++i) {
    const auto& l = links[i];
    EXPECT_EQ(catalogue->fetchedAds[i]->ready, l.ready) << l.name;
    if (l.path) {
      EXPECT_EQ(server.requests(l.path), 1) << l.name << ": never asked again";
    }
    if (l.id <= 5) {
      EXPECT_EQ(game.slots[l.id]->showingAd, l.ready) << l.name;
    }
  }
  EXPECT_EQ(server.requests("/catalogue"), 1);
  EXPECT_LT(game.longestFrame, 250ms) << "a frame waited on the network";

  // The cap stops the big downloads early: the announced one at its headers, the
  // other just past the cap (what the server sent includes what the socket
  // buffers on both sides took, tens of kilobytes here).
  const std::size_t cap = ServerIconAD::kMaxImageBytes;
  EXPECT_LT(server.sent("/i/big-announced.png"), cap) << "refused at its headers";
  EXPECT_GT(server.sent("/i/big-stream.png"), cap) << "streamed up to the cap";
  EXPECT_LT(server.sent("/i/big-stream.png"), cap + (1u << 20));
  // Neither 50 MB body was held in memory: either would lift the peak by 50 MB on its own. The
  // 6,000 frames of the real menu grow the process by 30-40 MB under the sanitizers (the quarantine
  // of freed memory counts), so the bound sits between that and one body.
  EXPECT_LT(peakResidentBytes() - peakBefore, 46u << 20);
}

}  // namespace
}  // namespace cr
