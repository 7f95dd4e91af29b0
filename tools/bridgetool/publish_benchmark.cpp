// Publishing the largest session, 38 boards of 168 pairs with its deals
// analysed and cached: the whole bridgetool process, as the director runs
// it, into an empty site folder and again after one traveller changed (as
// the table server publishes after every traveller), and the steps of it
// in process.
//
// The congress is made and its deals solved once for all the benchmarks.
// BRIDGETOOL in the environment names other bridgetool programs to run, one
// after the other (separated by ':'), so that builds can be measured against
// each other in one run (--benchmark_enable_random_interleaving mixes their
// repetitions).

#include <benchmark/benchmark.h>
#include <fcntl.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "common/archive/temp_dir.h"
#include "scorer/site/site.h"
#include "tools/bridgetool/publish.h"
#include "tools/bridgetool/publish_testing.h"
#include "tools/bridgetool/quiet_run_testing.h"

namespace {

namespace fs = std::filesystem;

// The programs the process benchmarks run: those of BRIDGETOOL, or this build's.
std::vector<std::string> Programs() {
  std::vector<std::string> out;
  const char* list = std::getenv("BRIDGETOOL");
  for (std::string_view rest = list != nullptr ? list : ""; !rest.empty();) {
    const std::size_t colon = std::min(rest.find(':'), rest.size());
    if (colon > 0) out.emplace_back(rest.substr(0, colon));
    rest.remove_prefix(std::min(colon + 1, rest.size()));
  }
  if (out.empty()) out.emplace_back(BRIDGETOOL_PROGRAM);
  return out;
}

int RunProgram(const std::string& program, std::vector<std::string> args) {
  args.insert(args.begin(), program);
  return bridgetool::testing::RunQuietly(std::move(args));
}

// The congress, and the same congress with traveller 20 changed.
struct LargestCongress {
  archive::TempDir dir;
  archive::TempDir changed;
  archive::TempDir out;
  LargestCongress() {
    const auto pbn = bridgetool::testing::WriteCongress(dir.path(), "001", {6, 14, 38});
    if (RunProgram(BRIDGETOOL_PROGRAM, {"recount", (dir / "boards.001").string()}) != 0 ||
        RunProgram(BRIDGETOOL_PROGRAM, {"deals", pbn.string(), "--session", "001", "--dir", dir.path().string()}) != 0)
      std::abort();
    fs::copy(dir.path(), changed.path(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    // Every pair's card changes from that board on, the other boards' pages
    // stay as they were.
    bridgetool::testing::RaiseFirstScore(changed / "boards.001", 20, 30);
    if (RunProgram(BRIDGETOOL_PROGRAM, {"recount", (changed / "boards.001").string()}) != 0) std::abort();
  }
};

const LargestCongress& Congress() {
  static const LargestCongress congress;
  return congress;
}

void RemoveSite(const fs::path& site) {
  std::error_code ec;
  fs::remove_all(site, ec);
}

// The first publication: the site folder does not exist yet.
void BM_PublishLargestSessionProcess(benchmark::State& state, const std::string& program) {
  const LargestCongress& congress = Congress();
  const fs::path site = congress.out / "site";
  for (auto _ : state) {
    state.PauseTiming();
    RemoveSite(site);
    state.ResumeTiming();
    if (RunProgram(program, {"publish", congress.dir.path().string(), "--out", site.string()}) != 0)
      state.SkipWithError("publish failed");
  }
  RemoveSite(site);
}

// The site of the congress published again after one traveller changed.
void BM_RepublishOneTravellerChangedProcess(benchmark::State& state, const std::string& program) {
  const LargestCongress& congress = Congress();
  const fs::path site = congress.out / "site";
  for (auto _ : state) {
    state.PauseTiming();
    RemoveSite(site);
    if (RunProgram(program, {"publish", congress.dir.path().string(), "--out", site.string()}) != 0)
      state.SkipWithError("publish failed");
    state.ResumeTiming();
    if (RunProgram(program, {"publish", congress.changed.path().string(), "--out", site.string()}) != 0)
      state.SkipWithError("publish failed");
  }
  RemoveSite(site);
}

// The steps of a publication one by one: reading the congress (the session,
// its deals, the cached analysis), rendering the pages, and the whole of
// it with the pages written and made durable.
void BM_LoadLargestSession(benchmark::State& state) {
  const LargestCongress& congress = Congress();
  for (auto _ : state) {
    std::vector<std::string> warnings;
    site::CongressSite site = bridgetool::LoadCongressSite(congress.dir.path(), warnings);
    benchmark::DoNotOptimize(site.sessions.data());
  }
}
BENCHMARK(BM_LoadLargestSession)->Unit(benchmark::kMillisecond);

void BM_RenderLargestSession(benchmark::State& state) {
  const LargestCongress& congress = Congress();
  std::vector<std::string> warnings;
  const site::CongressSite site = bridgetool::LoadCongressSite(congress.dir.path(), warnings);
  // Page by page, as a publication takes them.
  for (auto _ : state) {
    std::size_t bytes = 0;
    site::ForEachSitePage(site, [&bytes](const site::SitePage& page) { bytes += page.content.size(); });
    benchmark::DoNotOptimize(bytes);
  }
}
BENCHMARK(BM_RenderLargestSession)->Unit(benchmark::kMillisecond);

void BM_PublishLargestSessionInProcess(benchmark::State& state) {
  const LargestCongress& congress = Congress();
  const fs::path site = congress.out / "site";
  for (auto _ : state) {
    state.PauseTiming();
    RemoveSite(site);
    state.ResumeTiming();
    benchmark::DoNotOptimize(bridgetool::PublishSite(congress.dir.path(), site).pages);
  }
  RemoveSite(site);
}
BENCHMARK(BM_PublishLargestSessionInProcess)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  // Each program's benchmarks are named by their place in BRIDGETOOL: /0, /1, ...
  const std::vector<std::string> programs = Programs();
  for (std::size_t k = 0; k < programs.size(); ++k) {
    const std::string suffix = programs.size() > 1 ? "/" + std::to_string(k) : "";
    benchmark::RegisterBenchmark(("BM_PublishLargestSessionProcess" + suffix).c_str(), BM_PublishLargestSessionProcess,
                                 programs[k])
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark(("BM_RepublishOneTravellerChangedProcess" + suffix).c_str(),
                                 BM_RepublishOneTravellerChangedProcess, programs[k])
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
