// The double-dummy analysis of the largest session, 38 deals, on the
// solver's threads.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>

#include "scorer/deals/deals_testing.h"
#include "scorer/doubledummy/analysis.h"

namespace {

using deals::testing::ShuffledDeals;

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
