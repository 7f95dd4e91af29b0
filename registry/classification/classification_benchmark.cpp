// The classification of 20 000 players: the table taken from the archive,
// sorted by rank (three keys) and by rating, and the printed list.
#include <benchmark/benchmark.h>

#include <random>

#include "registry/classification/classification.h"

namespace {

// The archive needs the placeholder at 0 so that player n stands at index n; the vector therefore
// has count + 1 records.
registry::PlayersByNumber Players(int count) {
  // A fixed seed gives the same players in each run, which keeps timings comparable.
  std::mt19937 random(1);
  std::uniform_int_distribution<int> rank(-30, 60), points(0, 500);
  registry::PlayersByNumber players{archive::NewPlayer(0)};
  for (int n = 1; n <= count; ++n) {
    archive::PlayerRecord p = archive::NewPlayer(static_cast<std::int16_t>(n));
    p.surname = p.initials_surname = "Player";
    p.rank = rank(random) / 10.0L;
    p.prize_points = static_cast<std::uint16_t>(points(random));
    p.master_points_before = static_cast<std::int16_t>(points(random));
    p.rating = static_cast<std::uint16_t>(points(random));
    // Must follow the setting of master_points_before, since the total used as the third key is
    // worked out from it.
    archive::RecomputeMasterPoints(p);
    players.push_back(p);
  }
  return players;
}

void BM_Classify(benchmark::State& state) {
  const auto players = Players(20000);
  const int kind = static_cast<int>(state.range(0));
  registry::ClassificationSettings settings;
  settings.sort_kind = kind;
  const registry::Date today{2024, 1, 1};
  for (auto _ : state) {
    // The table is collected anew in each pass because the sort works in place; otherwise later
    // passes would time an already sorted table.
    auto table = registry::CollectClassification(registry::ClassifyMode::kFull, settings, today, players, std::nullopt);
    registry::SortClassification(table, kind);
    benchmark::DoNotOptimize(table.data());
  }
}
// The argument is the sort kind: 1 compares up to three keys, 5 only the rating.
BENCHMARK(BM_Classify)->Arg(1)->Arg(5)->Unit(benchmark::kMillisecond);

void BM_ClassifyAndList(benchmark::State& state) {
  const auto players = Players(20000);
  registry::ClassificationSettings settings;
  const registry::Date today{2024, 1, 1};
  const archive::CityDirectory cities;
  for (auto _ : state) {
    auto table = registry::CollectClassification(registry::ClassifyMode::kFull, settings, today, players, std::nullopt);
    // The default settings print kind 1, so the table is sorted by 1 to match.
    registry::SortClassification(table, 1);
    auto list = registry::ClassificationList(table, settings, today, players, cities);
    benchmark::DoNotOptimize(list.data());
  }
}
BENCHMARK(BM_ClassifyAndList)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
