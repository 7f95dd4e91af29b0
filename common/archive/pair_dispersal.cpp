#include "common/archive/pair_dispersal.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <numeric>
#include <random>

#include "common/archive/rounding.h"

namespace archive {

namespace {
constexpr std::uint16_t kLargestDraw = 65534;
}  // namespace

RandomSource ClockRandomSource() {
  auto seed = static_cast<std::uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  auto engine = std::make_shared<std::mt19937>(seed);
  return [engine] { return static_cast<std::uint16_t>(std::uniform_int_distribution<int>(0, kLargestDraw)(*engine)); };
}

std::uint8_t DispersalKey(long double rank1, long double rank2) {
  // Clamped before the rounding too, so that a damaged rank of 1e38 never
  // reaches the conversion to an integer.
  long double value = std::clamp(100.0L + 10.0L * (rank1 + rank2), -1.0L, 256.0L);
  return static_cast<std::uint8_t>(std::clamp<std::int64_t>(RoundHalfEven(value), 0, 255));
}

std::vector<int> SeedingOrder(const std::vector<std::uint8_t>& keys, int lines) {
  std::vector<int> order(keys.size());
  std::iota(order.begin(), order.end(), 0);
  // The exchange sort of old installations swaps only strictly smaller keys:
  // a stable sort gives the same order.
  if (lines > 1) std::stable_sort(order.begin(), order.end(), [&keys](int a, int b) { return keys[a] < keys[b]; });
  return order;
}

std::vector<int> SerpentineLines(int count, int lines) {
  std::vector<int> line_of(static_cast<std::size_t>(std::max(count, 0)));
  int p = 0, d = 1;
  for (int& line : line_of) {
    p += d;
    if (p > lines) {
      p = lines;
      d = -d;
    }
    if (p == 0) {
      p = 1;
      d = -d;
    }
    line = p;
  }
  return line_of;
}

std::vector<int> ShufflePositions(int count, const RandomSource& random) {
  std::vector<std::uint16_t> draws(static_cast<std::size_t>(std::max(count, 0)));
  for (auto& draw : draws) draw = std::min(random(), kLargestDraw);
  std::vector<int> positions(draws.size(), 1);
  for (std::size_t i = 0; i < draws.size(); ++i)
    for (std::size_t j = i + 1; j < draws.size(); ++j) ++positions[draws[i] < draws[j] ? i : j];
  return positions;
}

}  // namespace archive
