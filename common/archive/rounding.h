#pragma once
// The two roundings of the system. They differ only on exact halves:
//   RoundHalfEven(2.5) == 2   (the general "round" of results and averages)
//   RoundHalfAway(2.5) == 3   (titles of a rank and the rating rule)

#include <cmath>
#include <cstdint>

namespace archive {

inline std::int64_t RoundHalfEven(long double x) {
  long double floor_x = std::floor(x);
  long double diff = x - floor_x;
  if (diff > 0.5L) return static_cast<std::int64_t>(floor_x) + 1;
  if (diff < 0.5L) return static_cast<std::int64_t>(floor_x);
  auto lower = static_cast<std::int64_t>(floor_x);
  return (lower % 2 == 0) ? lower : lower + 1;
}

inline std::int64_t RoundHalfAway(long double x) {
  return static_cast<std::int64_t>(x < 0 ? -std::floor(-x + 0.5L) : std::floor(x + 0.5L));
}

}  // namespace archive
