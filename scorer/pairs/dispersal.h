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
#include "common/archive/pair_dispersal.h"
#include "common/archive/pair_record.h"
#include "common/archive/pair_table.h"

namespace scorer {

using archive::ClockRandomSource;
using archive::DispersalKey;
using archive::kDefaultLines;
using archive::kMaxLines;
using archive::RandomSource;
using archive::SeedingOrder;
using archive::SerpentineLines;
using archive::ShufflePositions;

struct DispersalPlan {
  std::vector<int> seeding;           // pair indexes 1..n in seeding order
  std::vector<std::int16_t> numbers;  // numbers[k - 1]: the new congress number of pair k
};

// Pair i of line m is numbered 100 * m + i, so with several lines a line
// holds at most 99 pairs; one line numbers its pairs 1, 2, ... and holds any.
inline constexpr int kMostPairsInALine = 99;
bool LinesHoldPairs(int pairs, int lines);
// The fewest lines (of at least two) that hold the pairs: what a director who
// asked for too few is told.
int FewestLinesFor(int pairs);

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
