#pragma once
// The dispersal of the pairs of the archive into lines of about equal
// strength: the pairs are seeded by their players' ranks, dealt into the
// lines by a serpentine walk (1, 2, ..., L, L, L-1, ..., 1, 1, 2, ...), and
// pair i of line m gets the congress number 100 * m + i (with one line, i).

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "common/archive/pair_alpha.h"
#include "common/archive/pair_record.h"
#include "common/archive/pair_table.h"

namespace scorer {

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

struct DispersalPlan {
  std::vector<int> seeding;           // pair indexes 1..n in seeding order
  std::vector<std::int16_t> numbers;  // numbers[k - 1]: the new congress number of pair k
};

// The seeding and the new numbers for pairs with the given keys (pair k has
// keys[k - 1]). With shuffle the members of each line take their numbers in
// the order ShufflePositions gives, else in the order of the walk.
DispersalPlan PlanDispersal(const std::vector<std::uint8_t>& keys, int lines, const RandomSource* shuffle);

// Whether a dispersal was made before (Pairs.rnk is there).
bool DispersalMade(const std::filesystem::path& dir);

struct DispersalProgress {
  archive::ArchiveProgress reorganise;  // the reordering of the archive
  archive::ArchiveProgress index;       // the alphabetical index after it
};

// The whole dispersal over congrp.arx of dir: Pairs.rnk with the seeding,
// every pair renumbered, the archive ordered by the new numbers, then
// Pairstot.rnk and pairsort.lst written and the table reloaded. Each file is
// rewritten whole, so a failure leaves it as it was.
archive::PairTableLoad DispersePairs(const std::filesystem::path& dir, archive::CongressPairTable& table, int lines,
                                     const RandomSource* shuffle, const DispersalProgress& progress = {});

}  // namespace scorer
