/*
 * Checks the session figures against results small enough to add up by hand. SmallHeader and
 * SmallSession build the session most tests start from, and the tests follow the data from
 * decoding through the standings and the congress weighting to the final table. Each test builds
 * its own values, so a change to one session does not reach another test. Changing the shared
 * records alters the expected totals, percentages and orders in several tests at once.
 */
#include "scorer/figures/session_figures.h"

#include <gtest/gtest.h>

#include <memory>

#include "scorer/scoring/scoring_test_support.h"

namespace scorer {
namespace {

// One Mitchell section of four pairs: two tables, two rounds of two boards,
// two records a traveller, matchpoints on a top of 2.
SessionHeader SmallHeader() {
  SessionHeader h;
  h.sections = 1;
  h.Section(1) = {MovementKind::kMitchell, 2, 2, 2};
  h.pairs = 4;
  h.rounds = 2;
  h.boards_per_round = 2;
  h.tables = 2;
  h.travellers = 4;
  h.records = 2;
  h.boards_played = 4;
  h.top = 2;
  return h;
}

// Pairs 1 and 3 end level at 5 of 8, pair 4 on 4, pair 2 on 2.
SessionValue SmallSession() {
  SessionValue s{SmallHeader(), SessionTravellers(4, 2)};
  // Fills both records of traveller t. The last two numbers of a record are the matchpoints of its
  // two pairs, and the totals add these up: pair 1 gets 2 + 1 + 2 + 0 = 5.
  auto put = [&](int t, TravellerRecord a, TravellerRecord b) {
    s.travellers.Traveller(t)[0] = a;
    s.travellers.Traveller(t)[1] = b;
  };
  put(1, ScoredRecord(1, 2, 420, 2, 0), ScoredRecord(3, 4, 400, 0, 2));
  put(2, ScoredRecord(1, 2, 100, 1, 1), ScoredRecord(3, 4, 140, 2, 0));
  put(3, ScoredRecord(1, 4, 140, 2, 0), ScoredRecord(3, 2, 110, 1, 1));
  put(4, ScoredRecord(1, 4, 50, 0, 2), ScoredRecord(3, 2, 90, 2, 0));
  return s;
}

TEST(SessionValue, DecodesAWholeFileAndRefusesOneWhoseSizeDoesNotFit) {
  auto state = std::make_unique<SessionState>();
  static_cast<SessionHeader&>(*state) = SmallHeader();
  std::vector<std::uint8_t> image = ComposeSessionFile(*state);
  SessionValue value;
  ASSERT_EQ(DecodeSessionValue(image, value).status, SessionFileStatus::kReady);
  EXPECT_EQ(value.header.travellers, 4);
  EXPECT_EQ(value.header.boards_played, 4);
  // 4 travellers of 2 records.
  EXPECT_EQ(value.travellers.records.size(), 8u);

  // One record less than the header's counts call for, so the size no longer fits. The refused
  // value must keep its default of 0 travellers.
  image.resize(image.size() - kTravellerRecordSize);
  SessionValue untouched;
  EXPECT_EQ(DecodeSessionValue(image, untouched).status, SessionFileStatus::kDamaged);
  EXPECT_EQ(untouched.header.travellers, 0);
  EXPECT_EQ(DecodeSessionValue({}, untouched).status, SessionFileStatus::kEmpty);
}

TEST(SessionStandings, FinalCountsEveryTravellerRunningOnlyTheEnteredOnes) {
  const SessionValue s = SmallSession();
  const SessionStandings final_standings = FinalStandings(s);
  EXPECT_EQ(final_standings.totals.total[1], 5);
  EXPECT_EQ(final_standings.totals.boards[1], 4);
  // Equal results keep pair-number order; pair 0 (no pair) is never ranked.
  EXPECT_EQ(RankedPairs(final_standings), (std::vector<int>{1, 3, 4, 2}));

  // Indexed by traveller number, so slot 0 is unused and only travellers 1 and 2 count.
  const std::uint8_t entered[] = {0, 2, 2, 0, 0};
  const SessionStandings running = RunningStandings(s, entered);
  EXPECT_EQ(running.totals.boards[1], 2);
  EXPECT_EQ(running.totals.total[4], 2);
  // Pair 1 has 2 + 1 = 3 of 4 matchpoints on its two boards, hence 75 %.
  EXPECT_EQ(running.results.result[1], 75);
}

TEST(SessionStandings, PairNumbersAboveTheSessionsCountAreRankedToo) {
  // A congress session of 4 pairs whose travellers hold archive indexes.
  SessionValue s{SmallHeader(), SessionTravellers(2, 2)};
  // Pair 17 collects 3 of 4, pairs 40 and 2 get 2 each and pair 3 gets 1. Ranking only up to the
  // header's 4 pairs would lose 17 and 40.
  s.travellers.Traveller(1)[0] = ScoredRecord(17, 3, 420, 2, 0);
  s.travellers.Traveller(1)[1] = ScoredRecord(40, 2, 400, 1, 1);
  s.travellers.Traveller(2)[0] = ScoredRecord(17, 40, 420, 1, 1);
  s.travellers.Traveller(2)[1] = ScoredRecord(2, 3, 400, 1, 1);
  const SessionStandings standings = FinalStandings(s);
  EXPECT_EQ(RankedPairs(standings), (std::vector<int>{17, 2, 40, 3}));  // 40 and 2 level: pair order
  EXPECT_EQ(standings.results.result[17], 75);
}

TEST(SessionStandings, AHeaderWithoutBoardsPerRoundSumsItsImpRoundsBoardByBoard) {
  SessionHeader h = SmallHeader();
  h.method = ScoringMethod::kImps;
  h.boards_per_round = 0;
  // The zero is raised to 1, while a real figure such as the 3 below passes unchanged.
  EXPECT_EQ(TotalsFiguresOf(h).boards_per_round, 1);
  h.boards_per_round = 3;
  EXPECT_EQ(TotalsFiguresOf(h).boards_per_round, 3);
}

TEST(CongressStandings, EarlierSessionsWeightedBeforeThisOneDecideTheOrder) {
  auto pairs = std::make_unique<archive::CongressPairTable>();
  pairs->count = 4;
  // Pairs 1 to 4 bring 10, 20, 30 and 40, the reverse of what the session alone would suggest for
  // pair 1.
  for (int k = 1; k <= 4; ++k) pairs->entries[static_cast<std::size_t>(k)].results[0] = 10 * k;  // session 1
  const long double weights[] = {2, 0.5L};
  const CongressWeighting view = CongressWeightingOf(*pairs, CongressSessionOf("002"), weights);
  ASSERT_TRUE(view.available());
  // Session 1 has weight 2, so pair 4 brings 2 x 40; session 2's own weight of 0.5 is kept apart
  // for the fresh results.
  EXPECT_EQ(view.earlier[4], 80);
  EXPECT_EQ(view.weight, 0.5L);

  const std::vector<StandingLine> lines = StandingLines(FinalStandings(SmallSession()), &view);
  ASSERT_EQ(lines.size(), 4u);
  // 80 + 0.5 x 50 for pair 4 leads 60 + 0.5 x 62.5 for pair 3.
  EXPECT_EQ(lines[0].pair, 4);
  EXPECT_EQ(lines[0].result, 105);
  // The total stays the session's own matchpoints; the weighting changes the result alone.
  EXPECT_EQ(lines[0].total, 4);
  EXPECT_EQ(lines[1].pair, 3);
  // Without the weighting, the session alone.
  EXPECT_EQ(StandingLines(FinalStandings(SmallSession())).front().pair, 1);
  // A first session has no earlier ones to add, so no weighting is available.
  EXPECT_FALSE(CongressWeightingOf(*pairs, CongressSessionOf("001"), weights).available());
  EXPECT_EQ(CongressSessionOf("0a1"), 0);
}

TEST(PairHistoryFigures, BoardRowsFollowTheMovementOfThePairsSection) {
  SessionValue s = SmallSession();
  EXPECT_EQ(HistoryFiguresOf(s, 1).board_rows, 4);  // 2 rounds x 2 boards
  s.header.Section(1).kind = MovementKind::kHowell;
  // Now taken from the header's 4 travellers, which happens to equal the Mitchell product.
  EXPECT_EQ(HistoryFiguresOf(s, 1).board_rows, 4);  // every traveller
  s.header.Section(1).kind = MovementKind::kMitchell;
  // The header's 2 boards per round stand in for the section's 0, giving 2 x 2 = 4 again.
  s.header.Section(1).boards_per_round = 0;  // as read back from the file
  EXPECT_EQ(HistoryFiguresOf(s, 1).board_rows, 4);
}

TEST(FinalResults, TheSessionsStandingsPenaltiesAndSharedPlacesMakeTheTable) {
  const SessionValue s = SmallSession();
  const CompletedSession completed = CompletedSessionOf(s, FinalStandings(s), "001");
  EXPECT_EQ(completed.boards_played, 4);
  // The top of 2 on each of 4 boards.
  EXPECT_EQ(completed.maximum_total, 8);
  EXPECT_EQ(completed.order.front(), 1);

  auto table = std::make_unique<archive::CongressPairTable>();
  table->count = 4;
  // Congress numbers 101 to 104 differ from the indexes 1 to 4, so a mix-up of the two would show
  // in the label check.
  for (int k = 1; k <= 4; ++k) table->entries[static_cast<std::size_t>(k)].congress_number = 100 + k;
  const std::vector<PairLabel> labels = SessionPairLabels(*table);
  EXPECT_EQ(labels[2].number, 102);
  const std::vector<FinalPair> pairs = FinalPairsOf(*table, labels);
  // Pair 3 loses 0.4 of a matchpoint: still within 0.5 of pair 1, so both
  // share first place; pair 4, 0.6 below, is third.
  std::vector<long double> penalties(5, 0);
  penalties[3] = 0.4L;
  // The empty braces take the default figures: 26 boards in the congress and an ordinary
  // tournament.
  const FinalTable final_table = FinalResultsOf(completed, penalties, pairs, {});
  ASSERT_EQ(final_table.rows.size(), 4u);
  EXPECT_EQ(final_table.rows[0].pair, 1);
  EXPECT_EQ(final_table.rows[1].pair, 3);
  EXPECT_EQ(final_table.rows[1].place, 1);
  EXPECT_EQ(final_table.rows[1].penalty, 0.4L);
  // 5 - 0.4 = 4.6 of 8 is 57.5 %. Compared with a tolerance because 0.4 has no exact binary form.
  EXPECT_NEAR(static_cast<double>(final_table.rows[1].percent), 57.5, 1e-9);
  EXPECT_EQ(final_table.rows[2].place, 3);
  // Pairs sharing a place must also receive equal master points, although their totals differ by
  // the penalty.
  EXPECT_EQ(final_table.rows[0].master_points, final_table.rows[1].master_points);
}

}  // namespace
}  // namespace scorer
