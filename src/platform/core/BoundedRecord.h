// Records kept for reading back (the log, the sound record, the simulated ad
// networks' calls) hold their recent entries only: once a record reaches its
// capacity the oldest half goes, so hours of play do not grow memory.
#pragma once
#include <cstddef>
#include <utility>
#include <vector>

namespace cr {

template <class T>
void appendBounded(std::vector<T>& record, T entry, std::size_t capacity) {
  if (capacity && record.size() >= capacity)
    record.erase(record.begin(), record.begin() + static_cast<std::ptrdiff_t>(capacity / 2));
  record.push_back(std::move(entry));
}

}  // namespace cr
