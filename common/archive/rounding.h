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

// round(p / q) for q > 0, worked out exactly in integers: the same as
// RoundHalfEven(p / q) whenever the quotient is not within 2^-50 of a half,
// which a q of a few hundred never is.
inline std::int64_t RoundRatioHalfEven(std::int64_t p, std::int64_t q) {
  std::int64_t floor_q = p / q;
  std::int64_t rest = p % q;
  if (rest < 0) {
    floor_q -= 1;
    rest += q;
  }
  if (2 * rest > q) return floor_q + 1;
  if (2 * rest < q) return floor_q;
  return (floor_q % 2 == 0) ? floor_q : floor_q + 1;
}

inline std::int64_t RoundHalfAway(long double x) {
  return static_cast<std::int64_t>(x < 0 ? -std::floor(-x + 0.5L) : std::floor(x + 0.5L));
}

}  // namespace archive
