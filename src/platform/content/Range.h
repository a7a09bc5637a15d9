// The range of values a number read from content may take. Every number that
// content gives is checked against one (see Schema.h), so a value the game or the
// physics cannot use is refused at load with the range in the message.
#pragma once
#include <cmath>
#include <cstdio>
#include <string>

namespace cr {

// The values a numeric field accepts: from `min` (or above it, when `minOpen`) to `max`.
struct Range {
  double min = -1e5;
  double max = 1e5;
  bool minOpen = false;

  // Positions, offsets, angles, directions: any finite value of a sane size.
  static constexpr Range coordinate() { return {-1e5, 1e5, false}; }
  static constexpr Range between(double lo, double hi) { return {lo, hi, false}; }
  static constexpr Range nonNegative(double hi) { return {0, hi, false}; }
  // Above zero: sizes, radii, masses, speeds the physics or the arithmetic divide by.
  static constexpr Range positive(double hi) { return {0, hi, true}; }
  static constexpr Range unit() { return {0, 1, false}; }

  bool contains(double v) const { return std::isfinite(v) && (minOpen ? v > min : v >= min) && v <= max; }
  std::string describe(bool whole) const {
    auto num = [](double v) {
      char b[32];
      std::snprintf(b, sizeof b, "%g", v);
      return std::string(b);
    };
    std::string kind = whole ? "a whole number " : "a number ";
    if (minOpen) return kind + "above " + num(min) + " and at most " + num(max);
    return kind + "from " + num(min) + " to " + num(max);
  }
};

}  // namespace cr
