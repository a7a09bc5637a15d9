// Servers on 127.0.0.1 for the HTTP tests: a cpp-httplib server for proper
// answers, and a raw TCP server that plays a byte script (garbage, a stall,
// a cut-off body) that no HTTP library would send. Both stop and join their
// threads when destroyed. Also small image encoders and a bounded pump loop.
#pragma once

#include <SDL.h>
#include <SDL_image.h>
#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/net/HttpClient.h"

namespace cr::testing {

// The server's stop() does nothing until its listen loop is running, so a
// server destroyed right after start would never stop: start waits for the loop.
inline void waitUntilListening(const httplib::Server& server) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!server.is_running() && std::chrono::steady_clock::now() < end)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  if (!server.is_running()) throw std::runtime_error("the loopback server did not start listening");
}

class HttpTestServer {
 public:
  httplib::Server& routes() { return server_; }

  void start() {
    port_ = server_.bind_to_any_port("127.0.0.1");
    if (port_ <= 0) throw std::runtime_error("cannot bind a loopback port");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    waitUntilListening(server_);
  }
  ~HttpTestServer() {
    server_.stop();
    if (thread_.joinable()) thread_.join();
  }

  std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
  int port() const { return port_; }

 private:
  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
};

// Accepts connections; on each, reads the request head, writes `reply`, then
// closes or holds the connection open until the server is destroyed.
class RawTcpServer {
 public:
  enum class After { Close, Hold, Stream };  // Stream: repeat `reply` until the peer goes away

  RawTcpServer(std::string reply, After after) : reply_(std::move(reply)), after_(after) {
    listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(listener_, 16) != 0) {
      throw std::runtime_error("cannot listen on loopback");
    }
    socklen_t len = sizeof addr;
    getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    thread_ = std::thread([this] { run(); });
  }
  ~RawTcpServer() {
    stop_ = true;
    thread_.join();
    close(listener_);
  }

  std::string url(const std::string& path = "/") const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
  int accepted() const { return accepted_; }

 private:
  bool waitReadable(int fd) {
    pollfd p{fd, POLLIN, 0};
    while (!stop_) {
      if (poll(&p, 1, 20) > 0) return true;
    }
    return false;
  }

  void run() {
    std::vector<int> open;
    while (waitReadable(listener_)) {
      const int fd = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd < 0) continue;
      ++accepted_;
      std::string head;
      char buffer[1024];
      while (head.find("\r\n\r\n") == std::string::npos && waitReadable(fd)) {
        const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) break;
        head.append(buffer, static_cast<std::size_t>(n));
      }
      send(fd, reply_.data(), reply_.size(), MSG_NOSIGNAL);
      if (after_ == After::Stream) {
        while (!stop_ && send(fd, reply_.data(), reply_.size(), MSG_NOSIGNAL) > 0) {
        }
      }
      if (after_ == After::Hold) {
        open.push_back(fd);
      } else {
        close(fd);
      }
    }
    for (int fd : open) close(fd);
  }

  std::string reply_;
  After after_;
  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<int> accepted_{0};
  std::thread thread_;
};

// A loopback port with nothing listening on it.
inline int closedPort() {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  socklen_t len = sizeof addr;
  getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  close(fd);
  return ntohs(addr.sin_port);
}

// Pumps (1 ms apart) until `done` holds or about `limit` has passed.
// Returns whether `done` held.
inline bool pumpUntil(cr::net::HttpClient& client, const std::function<bool()>& done,
                      std::chrono::milliseconds limit = std::chrono::seconds(20)) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < end) {
    client.pump();
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return false;
}

// Pixel (x, y) of an RGBA test pattern: every pixel and channel differs.
inline std::uint32_t patternRgba(int x, int y) {
  return (static_cast<std::uint32_t>(10 + 40 * x) << 24) | (static_cast<std::uint32_t>(20 + 50 * y) << 16) |
         (static_cast<std::uint32_t>(200 - 30 * x) << 8) | static_cast<std::uint32_t>(255 - 60 * y - 10 * x);
}

// Encodes a width x height image of the pattern (PNG) or of flat colour (JPEG).
inline std::string encodeImage(int width, int height, bool jpeg = false) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
  for (int y = 0; y < height; ++y) {
    auto* row = static_cast<std::uint8_t*>(s->pixels) + y * s->pitch;
    for (int x = 0; x < width; ++x) {
      const std::uint32_t c = jpeg ? 0x3080c0ffu : patternRgba(x, y);
      row[4 * x] = static_cast<std::uint8_t>(c >> 24);
      row[4 * x + 1] = static_cast<std::uint8_t>(c >> 16);
      row[4 * x + 2] = static_cast<std::uint8_t>(c >> 8);
      row[4 * x + 3] = static_cast<std::uint8_t>(c);
    }
  }
  std::vector<char> buffer(1 << 20);
  SDL_RWops* rw = SDL_RWFromMem(buffer.data(), static_cast<int>(buffer.size()));
  const int rc = jpeg ? IMG_SaveJPG_RW(s, rw, 0, 95) : IMG_SavePNG_RW(s, rw, 0);
  const auto size = SDL_RWtell(rw);
  SDL_RWclose(rw);
  SDL_FreeSurface(s);
  if (rc != 0 || size <= 0) throw std::runtime_error(std::string("cannot encode test image: ") + IMG_GetError());
  return std::string(buffer.data(), static_cast<std::size_t>(size));
}

}  // namespace cr::testing
