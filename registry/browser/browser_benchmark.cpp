// The browser with a file at its limit of 64000 lines: loading it, and a
// search through it that finds nothing until the last line.
#include <benchmark/benchmark.h>

#include <string>

#include "common/archive/cp866.h"
#include "registry/browser/line_store.h"

namespace {

using namespace archive::literals;

std::string BigFile() {
  std::string text;
  for (int i = 1; i <= 64000; ++i) {
    // The two tabs in each line send loading through ExpandTabs instead of the plain append.
    text += "  " + std::to_string(i) + std::string(".\tИванов И.\tМосква        3.0  12   450    17"_cp);
    text += i == 64000 ? std::string(" КОНЕЦ\r\n"_cp) : std::string("\r\n");
  }
  return text;
}

void BM_LoadFile(benchmark::State& state) {
  const std::string text = BigFile();
  // Each pass destroys its store, so the size is carried out of the loop and the counter shows
  // that of the last pass.
  std::size_t memory = 0;
  for (auto _ : state) {
    registry::LineStore store = registry::LineStore::FromText(text);
    memory = store.memory();
    benchmark::DoNotOptimize(store.size());
  }
  state.counters["store_MB"] = static_cast<double>(memory) / (1024.0 * 1024.0);
}
BENCHMARK(BM_LoadFile)->Unit(benchmark::kMillisecond);

// Argument 0 respects letter case and 1 ignores it. The store is built before the timed loop, so
// the time is that of FindText alone.
void BM_Search(benchmark::State& state) {
  const registry::LineStore store = registry::LineStore::FromText(BigFile());
  const bool ignore_case = state.range(0) != 0;
  for (auto _ : state) {
    // With case ignored the needle is in small letters and matches the capitals of the last line
    // only through folding.
    auto found = registry::FindText(store, ignore_case ? "конец"_cp : "КОНЕЦ"_cp, ignore_case, 1);
    benchmark::DoNotOptimize(found);
  }
}
BENCHMARK(BM_Search)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
