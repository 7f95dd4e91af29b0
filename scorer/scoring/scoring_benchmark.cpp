// Scoring of the largest session the scorer holds: six sections, 168 pairs,
// 38 travellers of 84 records.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>

#include "scorer/scoring/imps.h"
#include "scorer/scoring/matchpoints.h"
#include "scorer/scoring/recount.h"
#include "scorer/scoring/totals.h"
#include "scorer/session/session_file.h"

namespace scorer {
namespace {

// Scores drawn from a board's usual spread, so that ties are frequent; with
// `adjusted`, one record in twelve holds an average-plus.
SessionTravellers LargestSession(bool adjusted) {
  SessionTravellers session(kMaxTravellers, kMaxRecordsPerTraveller);
  // The fixed seed gives the same session on every call with the same flag, so timings of
  // different runs compare the same work.
  std::mt19937 random(2024);
  const int scores[] = {-800, -200, -100, -50, 90, 110, 140, 170, 400, 420, 450, 480, 620, 650, 1430};
  for (int t = 1; t <= session.travellers; ++t) {
    std::span<TravellerRecord> records = session.Traveller(t);
    for (int j = 0; j < kMaxRecordsPerTraveller; ++j) {
      TravellerRecord& r = records[static_cast<std::size_t>(j)];
      // Record j holds pairs 2j + 1 and 2j + 2, so 84 records seat pairs 1 to 168, each once per
      // traveller.
      r.ns = static_cast<std::int16_t>(2 * j + 1);
      r.ew = static_cast<std::int16_t>(2 * j + 2);
      if (adjusted && random() % 12 == 0) {
        r.code = 16040;
        r.excluded = 1;
        // The top is 2 * 84 - 2 = 166, two points for each of the 83 other records.
        SetAdjustedMatchpoints(r, 2 * kMaxRecordsPerTraveller - 2);
      } else {
        r.code = static_cast<std::int16_t>(scores[random() % std::size(scores)]);
        r.excluded = 0;
      }
    }
  }
  return session;
}

void ScoreMatchpoints(benchmark::State& state, bool adjusted) {
  SessionTravellers session = LargestSession(adjusted);
  for (auto _ : state) {
    for (int t = 1; t <= session.travellers; ++t) {
      std::span<TravellerRecord> records = session.Traveller(t);
      ScoreTravellerMP(records, CountMatchpointFigures(records));
    }
    // Nothing here reads the results; handing over the pointer keeps the compiler from dropping
    // the scoring as unused.
    benchmark::DoNotOptimize(session.records.data());
  }
  // Items are travellers, 38 for each pass, so the reported rate is travellers per second.
  state.SetItemsProcessed(state.iterations() * session.travellers);
}

void BM_SessionMatchpoints(benchmark::State& state) { ScoreMatchpoints(state, false); }
void BM_SessionMatchpointsWithAdjusted(benchmark::State& state) { ScoreMatchpoints(state, true); }

void BM_SessionImps(benchmark::State& state) {
  SessionTravellers session = LargestSession(false);
  const ImpOptions options{.discard_own = state.range(0) != 0, .trimmed = static_cast<int>(state.range(1))};
  for (auto _ : state) {
    for (int t = 1; t <= session.travellers; ++t) ScoreTravellerIMP(session.Traveller(t), options);
    benchmark::DoNotOptimize(session.records.data());
  }
  state.SetItemsProcessed(state.iterations() * session.travellers);
}

// With all results (as a recount adds them up) or as the running standings
// do, holding back the average-plus results until they are compensated.
void BM_SessionTotalsAndRanking(benchmark::State& state) {
  SessionTravellers session = LargestSession(true);
  // RebuildTotals only adds up stored results, so every traveller is scored once before the timing
  // starts.
  for (int t = 1; t <= session.travellers; ++t) {
    std::span<TravellerRecord> records = session.Traveller(t);
    ScoreTravellerMP(records, CountMatchpointFigures(records));
  }
  // With a top of 166, an adjusted result is held back from 0.5999 * 166 = 99.5834 up when all is
  // false. The IMP cap of 14 plays no part under matchpoints.
  const TotalsFigures figures{ScoringMethod::kMatchpoints, 2 * kMaxRecordsPerTraveller - 2, 2, 14};
  const bool all = state.range(0) != 0;
  // Indexed by traveller number, hence the extra slot 0. Every traveller counts as entered, so the
  // runs with all on and off walk the same records and differ only in what is held back.
  const std::vector<std::uint8_t> entered(kMaxTravellers + 1, 1);
  for (auto _ : state) {
    PairTotals totals = RebuildTotals(session, figures, all, entered);
    PairResults results = ComputeSessionResults(totals, kMaxPairs, figures.method, figures.top);
    benchmark::DoNotOptimize(results.order.data());
  }
}

// The largest session as its file holds it: six Mitchell sections of 14
// tables, 2 boards a round, scored by matchpoints.
std::vector<std::uint8_t> LargestSessionFile() {
  auto state = std::make_unique<SessionState>();
  SessionState& s = *state;
  constexpr int kTables = 14;
  s.sections = 6;
  for (int k = 1; k <= 6; ++k) s.Section(k) = {MovementKind::kMitchell, 2, kTables, kTables};
  s.pairs = kMaxPairs;
  s.travellers = kMaxTravellers;
  s.boards_per_round = 2;
  // 19 rounds of 2 boards make the 38 travellers, and six sections of 14 tables make the 84
  // records of each.
  s.rounds = 19;
  s.boards_played = kMaxTravellers;
  s.tables = kTables;
  s.records = kMaxRecordsPerTraveller;
  s.results_expected = s.records;
  s.top = 2 * kMaxRecordsPerTraveller - 2;
  std::vector<std::uint8_t> bytes = ComposeSessionFile(s);
  SessionTravellers session = LargestSession(true);
  for (int t = 1; t <= s.travellers; ++t) {
    std::span<TravellerRecord> records = session.Traveller(t);
    ScoreTravellerMP(records, CountMatchpointFigures(records));
    const RecordRange range = TravellerRecordRange(t, s.records);
    for (std::size_t j = 0; j < range.count; ++j) {
      TravellerRecordBytes coded = EncodeTravellerRecord(records[j]);
      // range.first counts records, not bytes, so the offset is scaled by the record size. The
      // copy overwrites bytes in place and does not lengthen the vector, so the composed file must
      // already reach past the last record.
      std::copy(coded.begin(), coded.end(),
                bytes.begin() + static_cast<std::ptrdiff_t>((range.first + j) * kTravellerRecordSize));
    }
  }
  return bytes;
}

// A whole recount in memory, to IMPs and back in turn: the header decoded,
// every code converted, every traveller scored and the file's bytes coded.
void BM_RecountInMemory(benchmark::State& state) {
  std::vector<std::uint8_t> bytes = LargestSessionFile();
  auto session = std::make_unique<SessionState>();
  bool to_imps = true;
  for (auto _ : state) {
    if (ReadSessionBytes(bytes, *session).status != SessionFileStatus::kReady) state.SkipWithError("damaged");
    // The request starts from the settings stored in the session, and only the method is replaced.
    RecountRequest request = StoredRecountRequest(*session);
    request.method = to_imps ? ScoringMethod::kImps : ScoringMethod::kMatchpoints;
    RecountOutcome outcome = RecountSession(bytes, *session, request);
    if (outcome.status != RecountStatus::kDone) state.SkipWithError("refused");
    // The new content is the input of the next pass. As the direction flips each time, every pass
    // changes the method, and the reported time averages both directions.
    bytes = std::move(outcome.content);
    to_imps = !to_imps;
  }
}

BENCHMARK(BM_SessionMatchpoints)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SessionMatchpointsWithAdjusted)->Unit(benchmark::kMicrosecond);
// Each pair of arguments is discard_own, then trimmed: neither, own result discarded, and own
// result discarded with trimmed at 2.
BENCHMARK(BM_SessionImps)->Args({0, 0})->Args({1, 0})->Args({1, 2})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SessionTotalsAndRanking)->ArgName("all")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RecountInMemory)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace scorer

BENCHMARK_MAIN();
