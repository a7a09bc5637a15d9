#include "platform/core/Log.h"

#include <algorithm>

namespace cr {

void Log::write(LogLevel level, std::string text) {
  LogLine line{level, std::move(text)};
  for (auto& l : listeners_) l(line);
  if (capacity_ && lines_.size() >= capacity_) lines_.erase(lines_.begin(), lines_.begin() + capacity_ / 2);
  lines_.push_back(std::move(line));
}

bool Log::contains(const std::string& text) const { return count(text) > 0; }

int Log::count(const std::string& text) const {
  return static_cast<int>(std::count_if(lines_.begin(), lines_.end(), [&](const LogLine& l) { return l.text == text; }));
}

}  // namespace cr
