// A catalogue server on 127.0.0.1 (cpp-httplib) and a headless game wired to
// it through the real curl client, with a settable connection state and a
// recording URL opener. Routes are set per test; every request is counted by
// path and stamped with the game time of the frame that last ran.
#pragma once
#include "support/GrownUpCheckDriver.h"
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/backends/desktop/CurlHttpClient.h"
#include "platform/net/FixedConnectivity.h"
#include "platform/net/RecordingUrlOpener.h"
#include "platform/net/TestServers.h"
#include "promo/PromoComponents.h"
#include "promo/ServerIconAD.h"
#include "support/Fixture.h"
#include "platform/core/Persistent.h"

namespace crtest {

using namespace std::chrono_literals;

// One catalogue entry as the server sends it.
inline std::string entryJson(int id, bool active, const std::string& imageLink, const std::string& bundle = "",
                             const std::string& hit = "") {
  return "{\"id\":" + std::to_string(id) + ",\"bundle_id\":\"" +
         (bundle.empty() ? "com.studio.app" + std::to_string(id) : bundle) +
         "\",\"image_url\":\"unused\",\"active\":" + (active ? "true" : "false") + ",\"image_link\":\"" + imageLink +
         "\",\"hit_link\":\"" + hit + "\"}";
}

class CatalogueHarness {
 public:
  CatalogueHarness() = default;
  ~CatalogueHarness() {
    runner.reset();  // the game (and its client) goes before the server
  }

  // Bound to a loopback port at once (so addresses can be written before the
  // routes are complete); it starts answering at boot().
  class Server {
   public:
    Server() {
      port_ = server_.bind_to_any_port("127.0.0.1");
      if (port_ <= 0) throw std::runtime_error("cannot bind a loopback port");
    }
    ~Server() {
      server_.stop();
      if (thread_.joinable()) thread_.join();
    }
    void listen() {
      if (thread_.joinable()) return;
      thread_ = std::thread([this] { server_.listen_after_bind(); });
      cr::testing::waitUntilListening(server_);
    }
    httplib::Server& routes() { return server_; }
    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

   private:
    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
  };
  Server server;

  // Answers `path` with `body` (status 200) and counts the requests.
  void serveText(const std::string& path, std::string body, int status = 200) {
    server.routes().Get(path, [this, path, body, status](const httplib::Request&, httplib::Response& res) {
      hit(path);
      res.status = status;
      res.set_content(body, "application/json");
    });
  }
  // Answers `path` with a PNG of the given size.
  void serveImage(const std::string& path, int w, int h) {
    server.routes().Get(path,
                        [this, path, png = cr::testing::encodeImage(w, h)](const httplib::Request&, httplib::Response& res) {
                          hit(path);
                          res.set_content(png, "image/png");
                        });
  }
  // A route with a custom handler that is counted too.
  void serve(const std::string& path, std::function<void(httplib::Response&, int call)> f) {
    server.routes().Get(path, [this, path, f](const httplib::Request&, httplib::Response& res) { f(res, hit(path)); });
  }

  // Writes a scene whose catalogue object asks `fetchPath` of the server (or
  // `fetchPath` itself when it is a whole address), and boots on it.
  // `extraObjects` are more top-level objects (JSON, comma-led).
  void boot(const std::string& fetchPath, const std::string& extraObjects = "", const std::string& holder = "") {
    content.write("scenes/build.json", R"({"scenes": ["Catalogue", "Later"]})");
    content.write("scenes/Catalogue.json", sceneText(fetchPath, extraObjects, holder));
    content.write("scenes/Later.json", sceneText("/later", "", ""));
    bootOn("Catalogue");
  }

  // Starts the game on a scene already written into `content`.
  void bootOn(const std::string& scene, cr::EngineServices s = {}) {
    server.listen();
    httpOptions.plainHttpHost = plainHttpTestHost;
    auto http = std::make_unique<cr::net::CurlHttpClient>(httpOptions);
    auto conn = std::make_unique<cr::net::FixedConnectivity>(startOnline ? cr::net::Reachability::ViaLocalArea
                                                                         : cr::net::Reachability::NotReachable);
    auto urls = std::make_unique<cr::net::RecordingUrlOpener>();
    connectivity = conn.get();
    opener = urls.get();
    s.http = std::move(http);
    s.connectivity = std::move(conn);
    s.urls = std::move(urls);
    runner = crtest::boot(content.dir(), std::move(s));
    runner->engine().setUrlGate(&grownUp);  // these tests are about the addresses, not the check
    runner->engine().loadSceneNow(scene);
  }

  std::string sceneText(const std::string& fetchPath, const std::string& extraObjects, const std::string& holder) {
    const std::string url = fetchPath.rfind("http", 0) == 0 ? fetchPath : server.url(fetchPath);
    return R"({"objects": [
      {"name": "IconAds", "components": [{"type": "ServerIconAD", "fetchURL": ")" +
           url + R"(", "storeHost": "store.test", "plainHttpTestHost": ")" + plainHttpTestHost + R"("}], "children": [)" +
           holder + R"(]})" + extraObjects + "]}";
  }

  cr::Engine& engine() { return runner->engine(); }
  cr::ServerIconAD* catalogue() { return cr::keptInstance<cr::ServerIconAD>(engine()); }

  // Steps frames (giving the loopback transfers a moment of wall time between
  // them) until `done` holds; false when `maxFrames` ran out.
  void step() {
    runner->step();
    gameTime_ = engine().time().time;
    std::this_thread::sleep_for(1ms);
  }
  bool stepUntil(const std::function<bool()>& done, int maxFrames = 3000) {
    for (int i = 0; i < maxFrames; ++i) {
      if (done()) return true;
      step();
    }
    return done();
  }
  void stepSeconds(double gameSeconds) {
    const double end = engine().time().time + gameSeconds - 1e-6;
    while (engine().time().time < end) step();
  }

  // The game's warnings that begin with `prefix`.
  std::vector<std::string> warnings(const std::string& prefix) {
    std::vector<std::string> out;
    for (auto& l : engine().log().lines())
      if (l.level == cr::LogLevel::Warning && l.text.rfind(prefix, 0) == 0) out.push_back(l.text);
    return out;
  }

  int hits(const std::string& path) {
    std::lock_guard<std::mutex> lock(mutex_);
    return static_cast<int>(hitTimes_[path].size());
  }
  // Game times at which the requests of `path` arrived.
  std::vector<double> hitTimes(const std::string& path) {
    std::lock_guard<std::mutex> lock(mutex_);
    return hitTimes_[path];
  }

  bool startOnline = true;
  // The server is plain http on loopback: the studio's test-host setting lets the game fetch from it.
  std::string plainHttpTestHost = "127.0.0.1";
  cr::net::HttpOptions httpOptions = [] {
    cr::net::HttpOptions o;
    o.connectTimeout = 2s;
    o.totalTimeout = 5s;
    o.lowSpeedWindow = 1s;
    return o;
  }();
  crtest::TempContent content;
  std::unique_ptr<cr::HeadlessRunner> runner;
  cr::net::FixedConnectivity* connectivity = nullptr;
  cr::net::RecordingUrlOpener* opener = nullptr;
  crtest::PassingCheck grownUp;

 private:
  int hit(const std::string& path) {
    std::lock_guard<std::mutex> lock(mutex_);
    // The game time of the last finished frame: the request went out in that
    // frame or, if the server was quicker than the test thread, in the next.
    hitTimes_[path].push_back(gameTime_.load());
    return static_cast<int>(hitTimes_[path].size());
  }

  std::atomic<double> gameTime_{0};
  std::mutex mutex_;
  std::map<std::string, std::vector<double>> hitTimes_;
};

}  // namespace crtest
