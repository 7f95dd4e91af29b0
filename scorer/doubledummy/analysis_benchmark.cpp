// The double-dummy analysis of the largest session, 38 deals, on the
// solver's threads.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>

#include "scorer/doubledummy/analysis.h"

namespace {

std::vector<deals::Deal> ShuffledDeals(int count) {
  std::mt19937 random(20261224);
  std::vector<deals::Deal> out;
  for (int board = 1; board <= count; ++board) {
    std::array<int, 52> cards;
    for (int c = 0; c < 52; ++c) cards[static_cast<std::size_t>(c)] = c;
    std::shuffle(cards.begin(), cards.end(), random);
    deals::Deal deal;
    deal.board = board;
    deal.dealer = deals::StandardDealer(board);
    deal.vulnerability = deals::StandardVulnerability(board);
    for (int k = 0; k < 52; ++k) {
      const int card = cards[static_cast<std::size_t>(k)];
      deal.hands[static_cast<std::size_t>(k / 13)][static_cast<std::size_t>(card / 13)] |=
          deals::RankBit(card % 13 + deals::kLowestRank);
    }
    out.push_back(deal);
  }
  return out;
}

void BM_AnalyseLargestSession(benchmark::State& state) {
  const std::vector<deals::Deal> deals = ShuffledDeals(38);
  for (auto _ : state) {
    auto analysis = doubledummy::AnalyseDeals(deals);
    benchmark::DoNotOptimize(analysis.data());
  }
}
BENCHMARK(BM_AnalyseLargestSession)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
