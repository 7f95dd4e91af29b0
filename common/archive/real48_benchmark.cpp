// Coding and decoding of the 6-byte real, the step every stored result goes
// through.
#include <benchmark/benchmark.h>

#include <vector>

#include "common/archive/real48.h"

namespace archive {
namespace {

std::vector<long double> Results() {
  std::vector<long double> values;
  // Values run from 0 to 166 * 97 / 7, about 2300. Most are not exact in binary, so encoding has
  // to round; the few zeros take the short path.
  for (int i = 0; i < 1024; ++i) values.push_back(static_cast<long double>(i % 167) * 97 / 7);
  return values;
}

void BM_EncodeReal48(benchmark::State& state) {
  const std::vector<long double> values = Results();
  Real48Bytes bytes{};
  for (auto _ : state) {
    for (long double v : values) {
      EncodeReal48(v, bytes.data());
      // Keeps the compiler from dropping an encoding whose result is otherwise unused.
      benchmark::DoNotOptimize(bytes);
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(values.size()));
}

void BM_DecodeReal48(benchmark::State& state) {
  std::vector<Real48Bytes> coded;
  // Encoding happens before the timed loop, so only decoding is measured.
  for (long double v : Results()) coded.push_back(EncodeReal48(v));
  for (auto _ : state) {
    for (const Real48Bytes& b : coded) benchmark::DoNotOptimize(DecodeReal48(b));
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(coded.size()));
}

BENCHMARK(BM_EncodeReal48);
BENCHMARK(BM_DecodeReal48);

}  // namespace
}  // namespace archive

BENCHMARK_MAIN();
