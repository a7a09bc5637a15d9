// The engine log. Game code writes its fixed diagnostic texts with no prefix;
// recent lines are kept (tests read them back; the oldest half goes once the
// capacity is reached, so hours of play do not grow memory) and every line is
// forwarded to listeners (stderr on desktop, the trace file in autoplay).
#pragma once
#include <functional>
#include <string>
#include <vector>

namespace cr {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
  LogLevel level;
  std::string text;
};

class Log {
 public:
  void log(std::string text) { write(LogLevel::Info, std::move(text)); }
  void warning(std::string text) { write(LogLevel::Warning, std::move(text)); }
  void error(std::string text) { write(LogLevel::Error, std::move(text)); }
  void write(LogLevel level, std::string text);

  const std::vector<LogLine>& lines() const { return lines_; }
  bool contains(const std::string& text) const;
  int count(const std::string& text) const;
  void clear() { lines_.clear(); }
  // Keeps at most this many lines in memory (0 = unlimited).
  void setCapacity(size_t n) { capacity_ = n; }
  static constexpr size_t kDefaultCapacity = 4096;

  using Listener = std::function<void(const LogLine&)>;
  void addListener(Listener l) { listeners_.push_back(std::move(l)); }

 private:
  std::vector<LogLine> lines_;
  std::vector<Listener> listeners_;
  size_t capacity_ = kDefaultCapacity;
};

}  // namespace cr
