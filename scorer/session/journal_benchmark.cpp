// The journalled step on the largest session file (38 travellers of 84
// records): one traveller changed and written with its entry, against a
// journal of growing size; the entry of a change of every record; and the
// reading of such a journal.
#include <benchmark/benchmark.h>

#include <numeric>

#include "common/archive/temp_dir.h"
#include "common/archive/typed_file.h"
#include "scorer/session/journal_file.h"
#include "scorer/session/traveller.h"

namespace scorer {
namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::size_t kSessionBytes = (38 * 84 + 2) * kTravellerRecordSize;

// One traveller's 84 records changed, as the entry of a traveller changes them.
void ChangeTraveller(Bytes& image, std::size_t t, std::uint8_t salt) {
  const std::size_t first = (1 + t * 84) * kTravellerRecordSize;
  for (std::size_t k = 0; k < 84 * kTravellerRecordSize; ++k)
    image[first + k] = static_cast<std::uint8_t>(image[first + k] * 31 + salt + k % 7);
}

// A session whose journal holds about `journal_bytes`.
Bytes Prepare(const std::filesystem::path& session, std::size_t journal_bytes) {
  Bytes image(kSessionBytes);
  std::iota(image.begin(), image.end(), std::uint8_t{1});
  archive::RewriteFile(session, image);
  for (std::uint32_t n = 1;; ++n) {
    std::error_code error;
    auto size = std::filesystem::file_size(JournalPathOf(session), error);
    if (!error && size >= journal_bytes) break;
    ChangeTraveller(image, n % 38, static_cast<std::uint8_t>(n));
    CommitSession(session, image, {JournalOperation::kEntry});
  }
  return image;
}

void BM_CommitTraveller(benchmark::State& state) {
  archive::TempDir dir;
  const auto session = dir / "boards.001";
  Bytes image = Prepare(session, static_cast<std::size_t>(state.range(0)));
  std::uint8_t n = 0;
  for (auto _ : state) {
    ++n;
    ChangeTraveller(image, n % 38, n);
    CommitSession(session, image, {JournalOperation::kEntry});
  }
  state.counters["journal_bytes"] = static_cast<double>(std::filesystem::file_size(JournalPathOf(session)));
}
BENCHMARK(BM_CommitTraveller)->Arg(0)->Arg(1 << 20)->Arg(9 << 20)->Unit(benchmark::kMillisecond);

// The largest session as scored: every record a contract's score with its
// matchpoints (`imps` false) or its datum and IMPs, as a converting recount
// turns the one into the other.
Bytes ScoredSession(bool imps) {
  Bytes image(kSessionBytes, 0);
  for (std::size_t t = 0; t < 38; ++t)
    for (std::size_t j = 0; j < 84; ++j) {
      TravellerRecord r;
      r.ns = static_cast<std::int16_t>(28 * (j / 14) + j % 14 + 1);
      r.ew = static_cast<std::int16_t>(28 * (j / 14) + 15 + (j + t) % 14);
      r.code = static_cast<std::int16_t>(((t * 37 + j * 11) % 23) * 30 - 200);
      r.excluded = 0;
      const int rank = static_cast<int>((t * 13 + j * 7) % 14);
      if (imps)
        r.SetImps(static_cast<std::int16_t>(r.code / 10 * 10), static_cast<std::int16_t>(rank - 7),
                  static_cast<std::int16_t>(7 - rank));
      else r.SetResults(rank * 2.0L, 26.0L - rank * 2.0L);
      const TravellerRecordBytes bytes = EncodeTravellerRecord(r);
      std::copy(bytes.begin(), bytes.end(), image.begin() + static_cast<std::ptrdiff_t>((1 + t * 84 + j) * 19));
    }
  return image;
}

// The entry of a change of every record (a converting recount): the diff,
// the compression and the checksum, without the disk.
void BM_EntryOfEveryRecord(benchmark::State& state) {
  const Bytes before = ScoredSession(false), after = ScoredSession(true);
  std::size_t bytes = 0;
  for (auto _ : state) {
    JournalEntry entry = DiffImages(before, after);
    bytes = EncodeEntry(entry).size();
    benchmark::DoNotOptimize(bytes);
  }
  state.counters["entry_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_EntryOfEveryRecord)->Unit(benchmark::kMillisecond);

void BM_ReadJournal(benchmark::State& state) {
  archive::TempDir dir;
  const auto session = dir / "boards.001";
  const Bytes image = Prepare(session, 9 << 20);
  const Bytes journal = archive::ReadWholeFile(JournalPathOf(session));
  const auto depth = state.range(0) == 0 ? JournalDepth::kHeads : JournalDepth::kWhole;
  for (auto _ : state) benchmark::DoNotOptimize(ViewJournal(journal, image, depth).counted);
}
BENCHMARK(BM_ReadJournal)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace scorer

BENCHMARK_MAIN();
