#pragma once
// The largest session the files hold, 38 travellers of 84 records (six
// Mitchell sections of 14 tables), every record entered and scored by
// matchpoints, a few of them adjusted 60 % / 40 % so that a recount to IMPs
// converts them. For the benchmarks and the tests that need a big session;
// the same set up with nothing entered for the tables to enter.

#include <filesystem>
#include <memory>
#include <span>

#include "common/archive/typed_file.h"
#include "scorer/scoring/matchpoints.h"
#include "scorer/session/session_file.h"

namespace bridgetool::testing {

// The set-up of the session alone: every record fresh, nothing entered.
inline std::unique_ptr<scorer::SessionState> WriteLargestSessionToEnter(const std::filesystem::path& path) {
  auto state = std::make_unique<scorer::SessionState>();
  scorer::SessionState& s = *state;
  constexpr int kTables = 14;
  s.sections = 6;
  for (int k = 1; k <= 6; ++k) s.Section(k) = {scorer::MovementKind::kMitchell, 2, kTables, kTables};
  s.pairs = 168;
  s.travellers = scorer::kMaxTravellers;
  s.boards_per_round = 2;
  s.rounds = 19;
  s.boards_played = 38;
  s.tables = kTables;
  s.records = scorer::kMaxRecordsPerTraveller;
  s.results_expected = s.records;
  s.top = 2 * kTables - 2;
  for (int t = 1; t <= s.travellers; ++t)
    for (int k = 0; k < 6; ++k)
      for (int j = 1; j <= kTables; ++j)
        s.movement.at(t, k * kTables + j) = {static_cast<std::int16_t>(28 * k + j),
                                             static_cast<std::int16_t>(28 * k + kTables + 1 + (j + t) % kTables)};
  scorer::CreateSessionFile(path, s);
  return state;
}

inline void WriteLargestSession(const std::filesystem::path& path) {
  auto state = WriteLargestSessionToEnter(path);
  scorer::SessionState& s = *state;
  archive::TypedFile file = archive::TypedFile::Open(path, scorer::kTravellerRecordSize);
  for (int t = 1; t <= s.travellers; ++t) {
    scorer::ReadTraveller(file, s, t);
    std::span<scorer::TravellerRecord> records(s.buffer.data(), static_cast<std::size_t>(s.records));
    for (int j = 0; j < s.records; ++j) {
      auto& r = records[static_cast<std::size_t>(j)];
      bool adjusted = (t + j) % 17 == 0;
      r.code = static_cast<std::int16_t>(adjusted ? 16040 : ((t * 37 + j * 11) % 23) * 30 - 200);
      r.excluded = adjusted ? 1 : 0;
      if (adjusted) scorer::SetAdjustedMatchpoints(r, s.top);
    }
    scorer::ScoreTravellerMP(records, scorer::CountMatchpointFigures(records));
    scorer::WriteTraveller(file, s, t);
  }
}

}  // namespace bridgetool::testing
