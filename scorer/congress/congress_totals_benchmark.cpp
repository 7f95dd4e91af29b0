// The search of the choices a "Congress.trn" of the largest congress was
// made with: 168 pairs over nine sessions, the full table and cities, the
// figures worked out for every ranked pair or for fewer.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "common/archive/cp866.h"
#include "scorer/congress/congress_totals.h"

namespace scorer {
namespace {

using namespace archive::literals;

constexpr int kPairs = 168;

// The lookup in sources holds a pointer to this object, so the object has to stay where it was
// built: a copy's lookup would still read the records of the original.
struct LargestCongress {
  std::vector<archive::PairRecord> records;  // index 1 .. kPairs
  CongressSources sources;

  LargestCongress() : records(kPairs + 1) {
    // A fixed seed gives the same congress in every run, so timings can be compared.
    std::mt19937 random(2027);
    for (int k = 1; k <= kPairs; ++k) {
      archive::PairRecord& r = records[static_cast<std::size_t>(k)] =
          archive::FreshPairRecord(static_cast<std::int16_t>(k));
      r.name1 = "Name" + std::to_string(k);
      r.name2 = "Other" + std::to_string(k);
      r.city = "City";
      r.congress_number = static_cast<std::int16_t>(k);
      // Ranks run from 1.0 to 4.9 in steps of 0.1.
      r.rank1 = 1 + static_cast<long double>(random() % 40) / 10;
      r.rank2 = 1 + static_cast<long double>(random() % 40) / 10;
      for (std::size_t s = 0; s < archive::kPairSessions; ++s) {
        // Results run from 30.00 to 69.99. None is 0, so every pair has a result in each session.
        r.results[s] = 30 + static_cast<long double>(random() % 4000) / 100;
        r.places[s] = static_cast<std::int16_t>(1 + random() % kPairs);
      }
      r.sessions_played = archive::kPairSessions;
      sources.participants.push_back({static_cast<std::int16_t>(k), static_cast<std::int16_t>(k)});
    }
    sources.archive_pairs = kPairs;
    // Index 0 is a spare entry, so it gets null like any index past the last pair.
    sources.record = [this](int index) -> const archive::PairRecord* {
      return index >= 1 && index <= kPairs ? &records[static_cast<std::size_t>(index)] : nullptr;
    };
    sources.boards_in_congress = 250;
  }

  // Makes the text to be searched for with the read and finish steps that produce a real table, so
  // a choice giving exactly these lines exists.
  std::vector<std::string> Lines(int leading) const {
    CongressChoice choice;
    choice.marked.fill(true);
    choice.date_line = "1.01.2027";
    choice.title = "  И т о г и   к о н г р е с с а "_cp;
    CongressRead read = ReadCongressEntries(sources.participants, kPairs, sources.record, choice, true);
    return FinishCongressTotals(std::move(read), leading, 250, TournamentKind::kLocal, choice).lines;
  }
};

// state.range(0): the leading pairs; 120 averages 60 pairs, as do 99 to 168.
void BM_CongressTotalsOfLines(benchmark::State& state) {
  const LargestCongress congress;
  // Built ahead of the loop, which leaves only the search in the timing.
  const std::vector<std::string> lines = congress.Lines(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    std::optional<CongressTotalsShown> shown = CongressTotalsOfLines(lines, congress.sources);
    // A search that ends at another number of leading pairs is reported as an error.
    if (!shown || shown->table.figures.n != state.range(0)) state.SkipWithError("not found");
    benchmark::DoNotOptimize(shown);
  }
}
BENCHMARK(BM_CongressTotalsOfLines)->Arg(kPairs)->Arg(120)->Arg(20)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace scorer

BENCHMARK_MAIN();
