// Publishing the largest session, 38 boards of 168 pairs with its deals
// analysed and cached: the whole bridgetool process, as the director runs
// it, and the rendering of the pages alone.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include "common/archive/temp_dir.h"
#include "scorer/site/site.h"
#include "tools/bridgetool/publish.h"
#include "tools/bridgetool/publish_testing.h"

extern char** environ;

namespace {

int RunProgram(std::vector<std::string> args) {
  args.insert(args.begin(), BRIDGETOOL_PROGRAM);
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  int status = -1;
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) waitpid(pid, &status, 0);
  posix_spawn_file_actions_destroy(&actions);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

struct LargestCongress {
  archive::TempDir dir;
  archive::TempDir out;
  LargestCongress() {
    const auto pbn = bridgetool::testing::WriteCongress(dir.path(), "001", {6, 14, 38});
    if (RunProgram({"recount", (dir / "boards.001").string()}) != 0 ||
        RunProgram({"deals", pbn.string(), "--session", "001", "--dir", dir.path().string()}) != 0)
      std::abort();
  }
};

void BM_PublishLargestSessionProcess(benchmark::State& state) {
  LargestCongress congress;
  const std::string site = (congress.out / "site").string();
  for (auto _ : state) {
    if (RunProgram({"publish", congress.dir.path().string(), "--out", site}) != 0)
      state.SkipWithError("publish failed");
  }
}
BENCHMARK(BM_PublishLargestSessionProcess)->Unit(benchmark::kMillisecond)->UseRealTime();

// The steps of a publication one by one: reading the congress (the session,
// its deals, the cached analysis), rendering the pages, and the whole of
// it with the pages written and made durable.
void BM_LoadLargestSession(benchmark::State& state) {
  LargestCongress congress;
  for (auto _ : state) {
    std::vector<std::string> warnings;
    site::CongressSite site = bridgetool::LoadCongressSite(congress.dir.path(), warnings);
    benchmark::DoNotOptimize(site.sessions.data());
  }
}
BENCHMARK(BM_LoadLargestSession)->Unit(benchmark::kMillisecond);

void BM_RenderLargestSession(benchmark::State& state) {
  LargestCongress congress;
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
  LargestCongress congress;
  const std::filesystem::path site = congress.out / "site";
  for (auto _ : state) benchmark::DoNotOptimize(bridgetool::PublishSite(congress.dir.path(), site).pages);
}
BENCHMARK(BM_PublishLargestSessionInProcess)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
