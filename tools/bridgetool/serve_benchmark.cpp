// The table server under the largest session: its 84 tables log in and
// send their boards all at once, each from a phone of its own, round after
// round, as fast as the server answers. Every request's time is kept; the
// counters give the median and the 99th percentile of each kind of request
// (the confirmations write the results). After each run the session is
// checked: every result answered as written is in its traveller once, and
// the journal worked forwards gives the file.
//
//   bridgetool_serve_benchmark --benchmark_filter=AllTables

#include <benchmark/benchmark.h>

#include "tools/bridgetool/serve_load_testing.h"

namespace {

using namespace bridgetool::testing::load;

void BM_AllTablesEnterAtOnce(benchmark::State& state) {
  const int rounds = static_cast<int>(state.range(0));  // 0: every round
  Timings timings;
  std::size_t results = 0;
  for (auto _ : state) {
    state.PauseTiming();
    LoadRun run = RunAllTables(rounds, timings, [&state](bool ready) {
      if (ready) state.ResumeTiming();
      else state.PauseTiming();
    });
    if (!run.fault.empty()) {
      state.SkipWithError(run.fault.c_str());
      return;
    }
    results += run.Written();
    state.ResumeTiming();
  }
  state.counters["results"] = benchmark::Counter(static_cast<double>(results), benchmark::Counter::kAvgIterations);
  state.counters["results_per_s"] = benchmark::Counter(static_cast<double>(results), benchmark::Counter::kIsRate);
  for (int r = 0; r < kRequests; ++r) {
    state.counters[std::string(kRequestNames[r]) + "_p50_ms"] = Percentile(timings.ms[r], 0.50);
    state.counters[std::string(kRequestNames[r]) + "_p99_ms"] = Percentile(timings.ms[r], 0.99);
  }
  state.counters["confirm_max_ms"] = Percentile(timings.ms[kConfirm], 1.0);
  state.counters["request_p50_ms"] = Percentile(timings.All(), 0.50);
  state.counters["request_p99_ms"] = Percentile(timings.All(), 0.99);
}
// Arg 1: every table sends its first round; 0: every round to the end.
BENCHMARK(BM_AllTablesEnterAtOnce)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
