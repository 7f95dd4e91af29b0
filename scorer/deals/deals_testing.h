#pragma once
// Deals for tests and benchmarks: boards 1 .. count, each dealt from a
// shuffled pack, with the standard dealer and vulnerability of its number.

#include <algorithm>
#include <array>
#include <random>
#include <vector>

#include "scorer/deals/deal.h"

namespace deals::testing {

inline std::vector<Deal> ShuffledDeals(int count, unsigned seed = 20261224) {
  std::mt19937 random(seed);
  std::vector<Deal> out;
  for (int board = 1; board <= count; ++board) {
    std::array<int, 52> cards;
    for (int c = 0; c < 52; ++c) cards[static_cast<std::size_t>(c)] = c;
    std::shuffle(cards.begin(), cards.end(), random);
    Deal deal;
    deal.board = board;
    deal.dealer = StandardDealer(board);
    deal.vulnerability = StandardVulnerability(board);
    for (int k = 0; k < 52; ++k) {
      const int card = cards[static_cast<std::size_t>(k)];
      deal.hands[static_cast<std::size_t>(k / 13)][static_cast<std::size_t>(card / 13)] |=
          RankBit(card % 13 + kLowestRank);
    }
    out.push_back(deal);
  }
  return out;
}

}  // namespace deals::testing
