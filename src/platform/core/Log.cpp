/*
 * Hands each log line to the listeners, then keeps it in the bounded history that the exact-text
 * queries search.
 */
#include "platform/core/Log.h"

#include "platform/core/BoundedRecord.h"

#include <algorithm>

namespace cr {

void Log::write(LogLevel level, std::string text) {
  LogLine line{level, std::move(text)};
  for (auto& l : listeners_) l(line);
  // Stored last, because the move empties the line the listeners read.
  appendBounded(lines_, std::move(line), capacity_);
}

bool Log::contains(const std::string& text) const { return count(text) > 0; }

int Log::count(const std::string& text) const {
  return static_cast<int>(std::count_if(lines_.begin(), lines_.end(), [&](const LogLine& l) { return l.text == text; }));
}

}  // namespace cr
