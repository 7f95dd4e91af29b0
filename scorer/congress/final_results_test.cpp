/*
 * Checks the way from a played session to its final ranking: penalties are converted and
 * subtracted, pairs are sorted and given places, places earn master points, and the table is
 * printed as text lines or stored in the congress records. FourPairs and Pairs build the shared
 * input; BuildFinalTable turns it into a FinalTable, which SessionTableLines and
 * StoreSessionResults then consume. Vectors held per pair use the pair number as index, so their
 * element 0 is a filler.
 */
#include "scorer/congress/final_results.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

#include "common/archive/cp866.h"

namespace scorer {
namespace {

using archive::ToCp866;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// In matchpoints an entry counts penalties worth a twentieth of the top: at a top of 24 an entry
// of 1 is 1.2 points, at a top of 10 an entry of 2.5 is 1.25. In IMPs the entry is already the
// penalty and the top has no effect, even at 0. A negative entry keeps its sign.
TEST(Penalties, AMatchpointPenaltyIsFivePercentOfTheTop) {
  struct Case {
    long double entry;
    bool matchpoints;
    int top;
    long double penalty;
  };
  const Case cases[] = {
      {1, true, 24, 1.2L},     {0, true, 24, 0},        {-1, true, 24, -1.2L},
      {2.5L, true, 10, 1.25L}, {3.5L, false, 24, 3.5L}, {-7, false, 0, -7},
  };
  for (const auto& c : cases) {
    EXPECT_NEAR(PenaltyOfEntry(c.entry, c.matchpoints, c.top), c.penalty, 1e-15) << c.entry;
    EXPECT_NEAR(EntryOfPenalty(c.penalty, c.matchpoints, c.top), c.entry, 1e-15) << c.entry;
  }
  // The way back means dividing by a twentieth of the top, which has no value at a top of 0; the
  // answer expected is 0, not an infinity.
  EXPECT_EQ(EntryOfPenalty(1.2L, true, 0), 0) << "no top, no count";
}

TEST(FinalPlaces, TotalsLessThanHalfAPointApartShareAPlace) {
  struct Case {
    std::vector<long double> totals;
    std::vector<int> places;
  };
  const Case cases[] = {
      {{151.6L, 151.2L}, {1, 1}},
      {{151.6L, 151.0L}, {1, 2}},
      {{100, 99.5L}, {1, 2}},
      {{151.6L, 151.2L, 150.8L, 140}, {1, 1, 1, 4}},
      {{10, 9, 9, 9, 8}, {1, 2, 2, 2, 5}},
      {{}, {}},
  };
  for (const auto& c : cases) EXPECT_EQ(SharedPlaces(c.totals), c.places);
}

// The places come in from index 0, while the result starts at index 1 behind a 0, hence size 5 for
// four pairs. A group gets the mean of the places it covers: (6 + 4) / 2 = 5 for two pairs on
// place 1, (4 + 2 + 0.3) / 3 = 2.1 for three on place 2.
TEST(FinalPlaces, TiedPairsShareThePointsOfThePlacesTheyCover) {
  const std::vector<long double> points = {0, 6, 4, 2, 0.3L, 0.2L, 0};
  EXPECT_THAT(SharedPoints({1, 1, 3}, points), ElementsAre(0, 5, 5, 2));
  const std::vector<long double> tied = SharedPoints({1, 2, 2, 2}, points);
  ASSERT_EQ(tied.size(), 5u);
  EXPECT_EQ(tied[1], 6);
  for (int i = 2; i <= 4; ++i) EXPECT_NEAR(tied[static_cast<std::size_t>(i)], 2.1L, 1e-12);
  // A group that earns a little gets 1; one that earns nothing keeps 0.
  EXPECT_THAT(SharedPoints({1, 2, 3, 4, 4, 6}, points), ElementsAre(0, 6, 4, 2, 1, 1, 0));
  // Raising to 1 is for ties: pairs alone on places 4 and 5 keep 0.3 and 0.2. The last group
  // covers places 6 and 7, but the points end at index 6, so place 7 has to count as nothing.
  EXPECT_THAT(SharedPoints({1, 2, 3, 4, 5, 6, 6}, points), ElementsAre(0, 6, 4, 2, 0.3L, 0.2L, 0, 0));
  // A group beyond the 84 master-point places shares nothing.
  std::vector<int> places(86);
  for (int i = 0; i < 86; ++i) places[static_cast<std::size_t>(i)] = i + 1;
  // The last two pairs now tie on place 85, the first past the limit. The points hold 1 at that
  // index too, so the 0 expected comes from the limit and not from the data.
  places[85] = 85;
  std::vector<long double> many(86, 1);
  EXPECT_EQ(SharedPoints(places, many)[85], 0);
  EXPECT_EQ(SharedPoints(places, many)[84], 1);
}

TEST(FinalListing, ColumnsOfTheRowsAboveTheQuestion) {
  EXPECT_EQ(RowsPerColumn(25), 20);
  EXPECT_EQ(RowsPerColumn(50), 45);
  // Two columns of 20 rows hold 40 pairs on a screen of 25 lines; the 41st calls for 50 lines.
  EXPECT_FALSE(ListingNeedsFiftyLines(40));
  EXPECT_TRUE(ListingNeedsFiftyLines(41));
  std::vector<int> listed(100);
  for (int i = 0; i < 100; ++i) listed[static_cast<std::size_t>(i)] = i + 1;
  // A page is two columns, so 45 rows a column give pages of 90 and 10, and 20 rows give 40, 40
  // and 20. An empty list gives no page at all.
  auto pages = ListingPages(listed, 45);
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(pages[0].size(), 90u);
  EXPECT_EQ(pages[1], (std::vector<int>{91, 92, 93, 94, 95, 96, 97, 98, 99, 100}));
  EXPECT_EQ(ListingPages(listed, 20).size(), 3u);
  EXPECT_TRUE(ListingPages({}, 21).empty());
}

// Pair 3 played ten boards for a total of 0 and pair 5 played none, which lets the tests tell the
// two listing rules apart. The maximum of 240 is ten boards at a top of 24.
CompletedSession FourPairs(bool matchpoints) {
  CompletedSession s;
  s.extension = "001";
  s.matchpoints = matchpoints;
  s.top = 24;
  s.boards_played = 10;
  s.maximum_total = 240;
  //          pair:  0  1    2    3    4    5
  s.totals = {0, 120, 130, 0, 96, 0};
  s.boards = {0, 10, 10, 10, 10, 0};
  s.order = {2, 1, 4, 3, 5};
  return s;
}

// The index is the pair's number in the session; 100 + k is the number printed in the table, so
// session pair 2 appears as 102.
std::vector<FinalPair> Pairs() {
  std::vector<FinalPair> pairs(6);
  const char* names[] = {"", "Ivanov - Petrov", "Sidorov - Orlov", "Popov - Belov", "Kim - Lee", "Nobody"};
  for (int k = 0; k < 6; ++k) {
    pairs[static_cast<std::size_t>(k)] = {100 + k, names[k], "Moskva", 8};
  }
  return pairs;
}

TEST(FinalTable, PairsWithoutBoardsOrWithoutMatchpointsAreNotListed) {
  EXPECT_EQ(ListedPairs(FourPairs(true)), (std::vector<int>{2, 1, 4}));
  CompletedSession numbered_above = FourPairs(true);
  // The session claims three pairs, but the boards of pair 4 raise the count to 4; pair 5, without
  // boards, does not raise it further.
  numbered_above.pairs = 3;
  EXPECT_EQ(PenaltyPairs(numbered_above), 4) << "pair 4 played: the penalty file holds it";
  EXPECT_EQ(ListedPairs(FourPairs(false)), (std::vector<int>{2, 1, 4, 3})) << "an IMP total of 0 is a result";
}

TEST(FinalTable, PenaltiesReorderThePairsAndShowInTheTable) {
  // Two penalties on pair 2 (top 24): 130 - 2.4 = 127.6 - still first; a
  // penalty of 8 on pair 2 puts pair 1 first.
  std::vector<long double> penalties = {0, 0, PenaltyOfEntry(2, true, 24), 0, PenaltyOfEntry(-1, true, 24)};
  // The vector holds points, not entries: 2.4 for pair 2 and -1.2 for pair 4, which lifts pair 4
  // from 96 to 97.2.
  FinalTable table = BuildFinalTable(FourPairs(true), penalties, Pairs(), 26, TournamentKind::kOrdinary);
  ASSERT_EQ(table.rows.size(), 3u);
  EXPECT_EQ(table.rows[0].pair, 2);
  EXPECT_NEAR(table.rows[0].total, 127.6L, 1e-12);
  EXPECT_NEAR(table.rows[0].percent, 127.6L * 100 / 240, 1e-12);
  EXPECT_NEAR(table.rows[2].total, 97.2L, 1e-12) << "a negative penalty is a bonus";

  penalties[2] = 8;  // 122 against 120: still apart
  table = BuildFinalTable(FourPairs(true), penalties, Pairs(), 26, TournamentKind::kOrdinary);
  EXPECT_EQ(table.rows[0].pair, 2);
  penalties[2] = 10.2L;  // 119.8 against 120: a shared place, pair 1 first
  table = BuildFinalTable(FourPairs(true), penalties, Pairs(), 26, TournamentKind::kOrdinary);
  // Inside a shared place the rows still follow the totals, so 120 stands above 119.8 although
  // both rows show place 1.
  EXPECT_EQ(table.rows[0].pair, 1);
  EXPECT_EQ(table.rows[1].pair, 2);
  EXPECT_EQ(table.rows[1].place, 1);
  EXPECT_EQ(table.rows[2].place, 3);
  // Places 1 and 2 share their master points.
  EXPECT_NEAR(table.rows[0].master_points, (table.figures.master_points[1] + table.figures.master_points[2]) / 2,
              1e-12);
  EXPECT_EQ(table.rows[0].master_points, table.rows[1].master_points);
}

TEST(FinalTable, LinesOfTheMatchpointTable) {
  // Three pairs of rank value 8 (players of rank 4): no leading pairs, RQ 0,
  // so only place 1 gets its one master point.
  std::vector<long double> penalties = {0, 0, 2.4L, 0, 0};
  FinalTable table = BuildFinalTable(FourPairs(true), penalties, Pairs(), 26, TournamentKind::kOrdinary);
  TableOptions options{"Date", "Title", true, true, true};
  // Blanks replace the bracketed penalty so that the totals stay aligned: 2 + 7 + 3 characters lie
  // between the rank column and 127.600, and 1 + 9 + 2 before 120.000.
  const std::string blanks(9, ' ');
  EXPECT_THAT(
      SessionTableLines(table, Pairs(), options),
      ElementsAreArray(std::vector<std::string>{
          "       Date",
          "           Title",
          "  M    #" + std::string(15, ' ') + ToCp866("    г о р о д       R      Штрафы     Сумма      %     Mб"),
          "  1.< 102>Sidorov - Orlov Moskva         [ 8.00]  [ 2.40]   127.600  53.167   1",
          "  2.< 101>Ivanov - Petrov Moskva         [ 8.00] " + blanks + "  120.000  50.000   ",
          "  3.< 104>Kim - Lee       Moskva         [ 8.00] " + blanks + "   96.000  40.000   ",
          ToCp866("     Cредний разряд турнира    4.000"),
          ToCp866("     Cредний разряд 3 пар     4.000"),
          ToCp866("     Сыграно сдач : 10"),
          "",
          "",
      }));
}

TEST(FinalTable, AnImpTableWithoutTheOptionalColumns) {
  CompletedSession s = FourPairs(false);
  // These totals contradict the order set by FourPairs, which starts with pair 2. The rows
  // expected below run 1, 4, 3, 2, so BuildFinalTable has to sort by the totals itself.
  s.totals = {0, 12.5L, -3, 0, 7, 0};
  FinalTable table = BuildFinalTable(s, {}, Pairs(), 26, TournamentKind::kOrdinary);
  auto lines = SessionTableLines(table, Pairs(), TableOptions{"Date", "", false, false, false});
  ASSERT_GE(lines.size(), 6u);
  EXPECT_EQ(lines[0], "       Date");
  // An empty title takes no line, so the header follows the date directly.
  EXPECT_EQ(lines[1], "  M    #               " + ToCp866("      IMP  Mб"));
  // The cut at 33 characters ends right after the IMP figure and leaves the master points out of
  // the comparison.
  EXPECT_EQ(lines[2].substr(0, 33), "  1.< 101>Ivanov - Petrov    12.5");
  EXPECT_EQ(lines[3].substr(0, 33), "  2.< 104>Kim - Lee           7.0");
  EXPECT_EQ(lines[4].substr(0, 33), "  3.< 103>Popov - Belov       0.0");
  EXPECT_EQ(lines[5].substr(0, 33), "  4.< 102>Sidorov - Orlov    -3.0");
}

TEST(FinalTable, StoredResultsAndTheRecountOfSessionsPlayed) {
  archive::CongressPairTable pairs;
  pairs.count = 4;
  for (int k = 1; k <= 4; ++k)
    pairs.entries[static_cast<std::size_t>(k)] = archive::FreshPairRecord(static_cast<std::int16_t>(k));
  pairs.entries[1].results[0] = 55;  // session 1 played before
  pairs.entries[3].results[1] = 40;  // a result of session 2 from an earlier count: cleared
  pairs.entries[3].places[1] = 7;

  FinalTable mp = BuildFinalTable(FourPairs(true), {}, Pairs(), 26, TournamentKind::kOrdinary);
  // Session 2 is stored at index 1. Matchpoint results go in as percentages, here 130 * 100 / 240
  // = 54.17; the IMP session further down stores the bare total.
  StoreSessionResults(pairs, 2, mp);
  EXPECT_NEAR(pairs.entries[2].results[1], 130.0L * 100 / 240, 1e-12);
  EXPECT_EQ(pairs.entries[2].places[1], 1);
  EXPECT_EQ(pairs.entries[1].places[1], 2);
  // Session 1 was given a result but no place above, and it still counts beside the new session 2.
  EXPECT_EQ(pairs.entries[1].sessions_played, 2);
  EXPECT_EQ(pairs.entries[2].sessions_played, 1);
  EXPECT_EQ(pairs.entries[3].results[1], 0);
  EXPECT_EQ(pairs.entries[3].places[1], 0);
  EXPECT_EQ(pairs.entries[3].sessions_played, 0);

  // IMPs: a result of 0 or below is still a session played.
  CompletedSession imps = FourPairs(false);
  imps.totals = {0, 12.5L, -3, 0, 7, 0};
  StoreSessionResults(pairs, 3, BuildFinalTable(imps, {}, Pairs(), 26, TournamentKind::kOrdinary));
  EXPECT_EQ(pairs.entries[2].results[2], -3);
  EXPECT_EQ(pairs.entries[2].places[2], 4);
  EXPECT_EQ(pairs.entries[3].places[2], 3);
  // Pair 3 has a result of 0 in both sessions 2 and 3; its place is what marks session 3 as
  // played, so the recount cannot rest on the result alone.
  EXPECT_EQ(pairs.entries[3].sessions_played, 1);

  // A session outside 1..9 stores nothing.
  archive::CongressPairTable before = pairs;
  StoreSessionResults(pairs, 10, mp);
  EXPECT_EQ(pairs.entries[1], before.entries[1]);
}

TEST(ConvertedPenalties, EachKeepsItsEntryAndTheWayBackGivesItAgain) {
  // At a top of 14: 2.5 IMPs are 2.5 penalties of 0.7; 1.4 matchpoints are
  // 2 penalties, so 2 IMPs; a bonus stays a bonus.
  const std::vector<long double> imps = {0, 2.5L, 0, -1};
  // The flag tells which scoring the penalties are in now: false multiplies by 0.7, a twentieth of
  // the top of 14, and true divides by it.
  const std::vector<long double> matchpoints = ConvertedPenalties(imps, false, 14);
  ASSERT_EQ(matchpoints.size(), imps.size());
  EXPECT_NEAR(static_cast<double>(matchpoints[1]), 1.75, 1e-12);
  EXPECT_NEAR(static_cast<double>(matchpoints[3]), -0.7, 1e-12);
  EXPECT_EQ(matchpoints[2], 0);
  const std::vector<long double> back = ConvertedPenalties(matchpoints, true, 14);
  for (std::size_t p = 0; p < imps.size(); ++p)
    EXPECT_NEAR(static_cast<double>(back[p]), static_cast<double>(imps[p]), 1e-12);
  EXPECT_NEAR(static_cast<double>(ConvertedPenalties(std::vector<long double>{0, 1.4L}, true, 14)[1]), 2, 1e-12);
}

}  // namespace
}  // namespace scorer
