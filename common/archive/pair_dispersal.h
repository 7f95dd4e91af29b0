#pragma once
// The rules of the dispersal of pairs into lines that both programs follow:
// the sort key of a pair from its players' ranks, the seeding order, the
// serpentine walk through the lines (1, 2, ..., L, L, L-1, ..., 1, 1, 2, ...)
// and the random order inside a line.

#include <cstdint>
#include <functional>
#include <vector>

namespace archive {

inline constexpr int kMaxLines = 30;
inline constexpr int kDefaultLines = 2;

// Draws of 0..65534, one per call.
using RandomSource = std::function<std::uint16_t()>;
// A source seeded from the clock, for the screens.
RandomSource ClockRandomSource();

// Round(100 + 10 * (rank 1 + rank 2)), halves to the even neighbour; lower
// is stronger. The key is a byte: sums below -10 give 0, above 15.5 give 255.
std::uint8_t DispersalKey(long double rank1, long double rank2);

// The seeding order: positions 0..n-1 of keys, by ascending key, equal keys
// in their archive order; with one line the archive order as it is.
std::vector<int> SeedingOrder(const std::vector<std::uint8_t>& keys, int lines);

// The line (1..lines) of every seeding position 0..count-1 in the serpentine walk.
std::vector<int> SerpentineLines(int count, int lines);

// A random order of 1..count: each position is 1 + the number of draws that
// beat its own draw, ties counting against the later draw.
std::vector<int> ShufflePositions(int count, const RandomSource& random);

}  // namespace archive
