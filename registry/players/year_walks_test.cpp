/*
 * Checks the walks and the year-end run against archive files in temporary directories. Each test
 * writes players through the test support, runs the operation on the directory and then reads the
 * archive again, so that what reached the file is compared and not what was in memory. Fields an
 * operation must leave alone are checked beside those it changes.
 */
#include "registry/players/year_walks.h"

#include <gtest/gtest.h>

#include "common/archive/pair_test_support.h"
#include "common/archive/player_archive.h"
#include "common/archive/temp_dir.h"

namespace registry {
namespace {

using archive::PlayerRecord;

// Gives the player non-zero results and a matching count of 3, so that a clearing shows up in the
// checks.
PlayerRecord Paying(std::int16_t n, std::uint16_t fee, std::uint8_t status) {
  PlayerRecord p = archive::testing::Player(n, "P" + std::to_string(n));
  p.fee = fee;
  p.status = status;
  p.rating_tournament_count = 3;
  p.tournament_results = {5, 6, 7};
  return p;
}

// Dereferences the result of Open unchecked, so the archive has to exist. Player k ends up at
// index k - 1.
std::vector<PlayerRecord> ReadBack(const archive::TempDir& dir) {
  archive::PlayerArchive players = *archive::PlayerArchive::Open(dir.path());
  std::vector<PlayerRecord> out;
  for (int k = 1; k <= players.players(); ++k) out.push_back(players.Read(k));
  return out;
}

TEST(FeeYearOperations, EachCodeChangesItsFieldsOnly) {
  struct Case {
    int code;
    std::uint16_t fee;
    std::uint8_t status;
    std::uint8_t count;
    std::uint16_t first_result;
  } cases[] = {
      {kClearFees, 0, 1, 3, 5},
      {kStatusFromFees, 100, 1, 3, 5},  // the paying player keeps his status
      {kClearYearRatings, 100, 1, 0, 0},
  };
  for (const Case& c : cases) {
    // A new directory for each code, so that no case sees the changes of the one before.
    archive::TempDir dir;
    archive::testing::WritePlayers(dir.path(), {Paying(1, 100, 1), Paying(2, 0, 2)});
    EXPECT_EQ(FeeYearOperation(dir.path(), c.code), 2);
    std::vector<PlayerRecord> after = ReadBack(dir);
    EXPECT_EQ(after[0].fee, c.fee) << c.code;
    EXPECT_EQ(after[0].status, c.status) << c.code;
    EXPECT_EQ(after[0].rating_tournament_count, c.count) << c.code;
    EXPECT_EQ(after[0].tournament_results[0], c.first_result) << c.code;
    // The second player pays nothing: only the status walk turns his 2 into 4.
    EXPECT_EQ(after[1].status, c.code == kStatusFromFees ? 4 : 2) << c.code;
    EXPECT_EQ(after[0].rating_points, Paying(1, 100, 1).rating_points) << c.code;
  }
}

TEST(FeeYearOperations, StatusWalkStopsAt600AndEveryWalkAtTheEndOfTheArchive) {
  archive::TempDir dir;
  std::vector<PlayerRecord> players;
  // One player more than the status walk reaches, so index 600, number 601, shows whether the
  // bound holds.
  for (int k = 1; k <= 601; ++k) players.push_back(Paying(static_cast<std::int16_t>(k), 0, 1));
  archive::testing::WritePlayers(dir.path(), players);
  EXPECT_EQ(FeeYearOperation(dir.path(), kStatusFromFees), 600);
  std::vector<PlayerRecord> after = ReadBack(dir);
  EXPECT_EQ(after[599].status, 4);
  EXPECT_EQ(after[600].status, 1);                           // number 601 stays
  EXPECT_EQ(FeeYearOperation(dir.path(), kClearFees), 601);  // not 2500: the archive ends first
  EXPECT_EQ(ReadBack(dir).size(), 601u);
  archive::TempDir empty;
  EXPECT_EQ(FeeYearOperation(empty.path(), kClearFees), 0);
}

TEST(YearEnd, KeepsTotalsMovesRatingPointsAndClearsTheYear) {
  archive::TempDir dir;
  PlayerRecord p = Paying(1, 50, 2);
  // The figures agree with each other: 7 + 5 = 12 for the year and 100 + 12 = 112 in total, which
  // then becomes the amount before.
  p.master_points_before = 100;
  p.local_master_points = 7;
  p.away_master_points = 5;
  p.master_points_of_year = 12;
  p.master_points_total = 112;
  p.rating_points = {8, 20, 30, 41};
  archive::testing::WritePlayers(dir.path(), {p});
  EXPECT_EQ(ClosedYear(dir.path()), 0);
  EXPECT_EQ(YearEndReorganisation(dir.path(), 2025), 1);
  EXPECT_EQ(ClosedYear(dir.path()), 2025);  // noted in record 0
  PlayerRecord q = ReadBack(dir)[0];
  EXPECT_EQ(q.master_points_total, 112);
  EXPECT_EQ(q.master_points_before, 112);
  EXPECT_EQ(q.master_points_of_year, 0);
  EXPECT_EQ(q.local_master_points, 0);
  EXPECT_EQ(q.away_master_points, 0);
  EXPECT_EQ(q.rating_points, (std::array<std::uint16_t, 4>{20, 30, 41, 0}));
  EXPECT_EQ(q.rating, 5 + 15 + 31);  // 0.75 * 41 = 30.75 -> 31
  EXPECT_EQ(q.tournament_results, (std::array<std::uint16_t, 10>{}));
  EXPECT_EQ(q.fee, 50);
  EXPECT_EQ(q.status, 2);
  EXPECT_EQ(q.rating_tournament_count, 0);  // no result left to count
}

TEST(YearEnd, BytesBeyondAStringLengthStayAsTheyWere) {
  archive::TempDir dir;
  archive::testing::WritePlayers(dir.path(), {Paying(1, 0, 1)});
  std::vector<std::uint8_t> bytes = archive::ReadWholeFile(dir / "kvam.arx");
  // kPlayerRecordSize skips record 0, so the byte lies in player 1's family field. A run that
  // decoded the record and encoded it anew could lose it.
  bytes[archive::kPlayerRecordSize + archive::player_field::kFamilyAt + 40] = 0x5A;  // old leftovers
  archive::RewriteFile(dir / "kvam.arx", bytes);
  YearEndReorganisation(dir.path(), 2025);
  EXPECT_EQ(
      archive::ReadWholeFile(dir / "kvam.arx")[archive::kPlayerRecordSize + archive::player_field::kFamilyAt + 40],
      0x5A);
}

}  // namespace
}  // namespace registry
