// The recount of the largest session the files hold, 38 travellers of 84
// records (six sections of 14 tables), from the file to the results file,
// and the show of the largest file of records; then the whole bridgetool
// process as a script runs it: its start against a program that only
// exits (built with the same flags), and score and recount of the largest
// session, flushed to the disk.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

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
#include "tools/bridgetool/quiet_run_testing.h"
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


// --- The whole process ----------------------------------------------------

int Run(std::vector<std::string> args) { return bridgetool::testing::RunQuietly(std::move(args)); }

void BM_ProgramStart(benchmark::State& state, std::vector<std::string> args) {
  for (auto _ : state)
    if (Run(args) != 0) state.SkipWithError("the program failed");
}
BENCHMARK_CAPTURE(BM_ProgramStart, exit_only, std::vector<std::string>{BRIDGETOOL_EXIT_ONLY})
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_ProgramStart, version, std::vector<std::string>{BRIDGETOOL_PROGRAM, "--version"})
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

// As the last durable command leaves them: written and flushed, so that
// the command measured neither waits for nor benefits from the set-up's
// writes.
void PutBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()) || ::fsync(fd) != 0)
    std::abort();
  ::close(fd);
}

// The largest session with its journal, in a state the journal's last
// entry agrees with, so that a command changing it appends one entry as an
// evening's commands do. Each run starts from that state again (outside the
// timing). `journal_bytes`: about how long a journal, of recounts to IMPs
// and back, the evening has already left.
struct JournalledLargestSession {
  archive::TempDir dir;
  std::filesystem::path session = dir / "boards.001";
  std::vector<std::uint8_t> image, journal, results;
  explicit JournalledLargestSession(std::uintmax_t journal_bytes = 0) {
    bridgetool::testing::WriteLargestSession(session);
    const std::string file = session.string();
    // A score then its undo: the session as written, the journal agreeing.
    if (Run({BRIDGETOOL_PROGRAM, "score", file}) != 0 || Run({BRIDGETOOL_PROGRAM, "undo", file, "--to", "0"}) != 0)
      std::abort();
    while (std::filesystem::file_size(dir / "journal.001") < journal_bytes)
      if (Run({BRIDGETOOL_PROGRAM, "recount", file, "--imp"}) != 0 || Run({BRIDGETOOL_PROGRAM, "recount", file, "--mp"}) != 0)
        std::abort();
    image = archive::ReadWholeFile(session);
    journal = archive::ReadWholeFile(dir / "journal.001");
    results = archive::ReadWholeFile(dir / "Results.001");
  }
  // The results file last and as the journal names it: else the command
  // would find it stale and write it again first.
  void Restore() const {
    PutBytes(session, image);
    PutBytes(dir / "journal.001", journal);
    PutBytes(dir / "Results.001", results);
  }
};

// score: every traveller scored again, the file, its results and the
// journal entry written and flushed.
void BM_ScoreLargestSessionProcess(benchmark::State& state) {
  JournalledLargestSession s;
  for (auto _ : state) {
    state.PauseTiming();
    s.Restore();
    state.ResumeTiming();
    if (Run({BRIDGETOOL_PROGRAM, "score", s.session.string()}) != 0) state.SkipWithError("score failed");
  }
}
BENCHMARK(BM_ScoreLargestSessionProcess)->Unit(benchmark::kMillisecond)->UseRealTime();

// recount --imp of the session scored by matchpoints: every code converted;
// with a fresh journal and with one of 9 MB, near the size at which it is
// rotated, which the command checks whole before it changes the session.
void BM_RecountToImpsLargestSessionProcess(benchmark::State& state) {
  JournalledLargestSession s(static_cast<std::uintmax_t>(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    s.Restore();
    state.ResumeTiming();
    if (Run({BRIDGETOOL_PROGRAM, "recount", s.session.string(), "--imp"}) != 0) state.SkipWithError("recount failed");
  }
  state.counters["journal_bytes"] = static_cast<double>(s.journal.size());
}
BENCHMARK(BM_RecountToImpsLargestSessionProcess)
    ->ArgName("journal")
    ->Arg(0)
    ->Arg(9 << 20)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// score --dry-run: read, scored and ranked in memory, nothing written.
void BM_ScoreDryRunLargestSessionProcess(benchmark::State& state) {
  JournalledLargestSession s;
  for (auto _ : state)
    if (Run({BRIDGETOOL_PROGRAM, "score", s.session.string(), "--dry-run"}) != 0) state.SkipWithError("failed");
}
BENCHMARK(BM_ScoreDryRunLargestSessionProcess)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
