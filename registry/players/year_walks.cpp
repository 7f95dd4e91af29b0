/*
 * Edits player records as raw bytes, for the fee and rating walks and for closing a year. A walk
 * loads the whole archive, changes the records from 1 on in memory and rewrites the file once at
 * the end, so an exception midway leaves the file as it was. Record 0 carries the year last
 * closed, which the year-end run writes together with the changed players.
 */
#include "registry/players/year_walks.h"

#include <algorithm>
#include <optional>
#include <stdexcept>

#include "common/archive/fields.h"
#include "common/archive/player_archive.h"

namespace registry {

namespace f = archive::player_field;
using archive::GetInt16;
using archive::GetWord;
using archive::PutByte;
using archive::PutInt16;
using archive::PutWord;

namespace {

constexpr int kCityStatus = 4;
// Record 0 is not a player: its first reserved bytes keep the year the
// archive was last closed for.
constexpr std::size_t kClosedYearAt = f::kReserved470At;

void ClearTournamentResults(archive::PlayerRecordBytes& r) {
  for (int i = 0; i < archive::kRatingTournaments; ++i) PutWord(r, f::kTournamentsAt + 2 * i, 0);
}

}  // namespace

int WalkBound(int code) { return code == kStatusFromFees ? 600 : archive::kMaxIndexedPlayers; }

void ApplyFeeYearOperation(int code, archive::PlayerRecordBytes& r) {
  switch (code) {
    case kClearFees: PutWord(r, f::kFeeAt, 0); break;
    case kStatusFromFees:
      if (GetWord(r, f::kFeeAt) == 0) PutByte(r, f::kStatusAt, kCityStatus);
      break;
    case kClearYearRatings:
      PutByte(r, f::kTournamentCountAt, 0);
      ClearTournamentResults(r);
      break;
    default: throw std::invalid_argument("no walk for menu code " + std::to_string(code));
  }
}

// An unknown code throws at the first record, before RewriteAll. Records past last are written
// back unchanged, so the archive keeps its length.
int FeeYearOperation(const std::filesystem::path& dir, int code) {
  std::optional<archive::PlayerArchive> players = archive::PlayerArchive::Open(dir);
  if (!players) return 0;
  std::vector<archive::PlayerRecordBytes> records = players->ReadAll();
  int last = std::min(WalkBound(code), players->players());
  for (int k = 1; k <= last; ++k) ApplyFeeYearOperation(code, records[static_cast<std::size_t>(k)]);
  if (last > 0) players->RewriteAll(records);
  return std::max(last, 0);
}

void ReorganiseForNewYear(archive::PlayerRecordBytes& r) {
  ClearTournamentResults(r);
  PutByte(r, f::kTournamentCountAt, 0);  // the count of the results, which are none now
  std::array<std::uint16_t, archive::kRatingYears> points{};
  // Each slot takes the points of the next one: {8, 20, 30, 41} becomes {20, 30, 41, 0}. The last
  // slot keeps the zero that points was initialised with.
  for (int i = 0; i + 1 < archive::kRatingYears; ++i) points[i] = GetWord(r, f::kRatingPointsAt + 2 * (i + 1));
  for (int i = 0; i < archive::kRatingYears; ++i) PutWord(r, f::kRatingPointsAt + 2 * i, points[i]);
  PutInt16(r, f::kBeforeAt, GetInt16(r, f::kMasterTotalAt));
  PutInt16(r, f::kLocalAt, 0);
  PutInt16(r, f::kAwayAt, 0);
  PutInt16(r, f::kOfYearAt, 0);
  PutWord(r, f::kRatingAt, archive::CurrentRating(points));
}

int YearToClose(int current_year) { return current_year - 1; }

int ClosedYear(const std::filesystem::path& dir) {
  std::optional<archive::PlayerArchive> players = archive::PlayerArchive::Open(dir);
  // A file shorter than one record has no record 0 to read and counts as never closed.
  if (!players || std::filesystem::file_size(players->path()) < archive::kPlayerRecordSize) return 0;
  return GetWord(players->ReadRaw(0), kClosedYearAt);
}

// To be run once for a year: a second run would push the rating points back another slot.
// closed_year is stored without being compared with the year already there, so that check belongs
// before the call.
int YearEndReorganisation(const std::filesystem::path& dir, int closed_year,
                          const std::function<void(int, int)>& progress) {
  std::optional<archive::PlayerArchive> players = archive::PlayerArchive::Open(dir);
  if (!players) return 0;
  std::vector<archive::PlayerRecordBytes> records = players->ReadAll();
  int total = players->players();
  for (int k = 1; k <= total; ++k) {
    ReorganiseForNewYear(records[static_cast<std::size_t>(k)]);
    if (progress && k % 10 == 0) progress(k, total);
  }
  if (total > 0) {
    PutWord(records[0], kClosedYearAt, static_cast<std::uint16_t>(closed_year));
    players->RewriteAll(records);
  }
  return total;
}

}  // namespace registry
