// The recount of the largest session the files hold, 38 travellers of 84
// records (six sections of 14 tables), from the file to the results file,
// and the show of the largest file of records.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <ostream>
#include <sstream>

#include "common/archive/temp_dir.h"
#include "common/archive/typed_file.h"
#include "scorer/scoring/matchpoints.h"
#include "scorer/session/session_file.h"
#include "tools/bridgetool/largest_session.h"
#include "tools/bridgetool/layouts.h"
#include "tools/bridgetool/recount.h"
#include "tools/bridgetool/render.h"

namespace {

using scorer::ScoringMethod;

void BM_RecountLargestSession(benchmark::State& bench, ScoringMethod first, ScoringMethod second) {
  archive::TempDir dir;
  std::filesystem::path path = dir / "boards.001";
  bridgetool::testing::WriteLargestSession(path);
  bool odd = false;
  for (auto _ : bench) {
    bridgetool::RecountRequest request{odd ? second : first, false};
    odd = !odd;
    bridgetool::RecountReport report = bridgetool::RecountSessionFile(path, request);
    benchmark::DoNotOptimize(report.standings.data());
  }
}

// Alternating methods: every run converts and scores all 38 travellers.
BENCHMARK_CAPTURE(BM_RecountLargestSession, converting, ScoringMethod::kImps, ScoringMethod::kMatchpoints)
    ->Unit(benchmark::kMillisecond);
// The stored method: only the header is rewritten, then the standings.
BENCHMARK_CAPTURE(BM_RecountLargestSession, stored_method, ScoringMethod::kMatchpoints, ScoringMethod::kMatchpoints)
    ->Unit(benchmark::kMillisecond);

// "show" of the largest player archive the record numbers allow, 32769
// records of 476 bytes (15.6 MB), decoded record by record into a stream
// that keeps nothing: the memory it takes is that of one chunk.
void BM_ShowLargestPlayerArchive(benchmark::State& bench, bool json) {
  const std::size_t bytes = bridgetool::MaxFileBytes(bridgetool::Layout::kPlayers);
  std::vector<std::uint8_t> chunk(65536, 0);
  for (auto _ : bench) {
    std::size_t left = bytes;
    bridgetool::ByteReader read = [&](std::uint8_t* buffer, std::size_t size) {
      std::size_t n = std::min({size, left, chunk.size()});
      std::copy_n(chunk.begin(), n, buffer);
      left -= n;
      return n;
    };
    struct Discard : std::streambuf {
      int overflow(int c) override { return c; }
      std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
    } discard;
    std::ostream out(&discard);
    std::string damage;
    if (json) {
      bridgetool::JsonSink sink(out);
      damage = bridgetool::ShowDataFile(bridgetool::Layout::kPlayers, "kvam.arx", bytes, read, sink);
    } else {
      bridgetool::TextSink sink(out);
      damage = bridgetool::ShowDataFile(bridgetool::Layout::kPlayers, "kvam.arx", bytes, read, sink);
    }
    if (!damage.empty()) bench.SkipWithError(damage.c_str());
  }
  bench.SetBytesProcessed(static_cast<std::int64_t>(bench.iterations() * bytes));
}
BENCHMARK_CAPTURE(BM_ShowLargestPlayerArchive, text, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ShowLargestPlayerArchive, json, true)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
