#include "registry/players/card_rules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace registry {
namespace {

TEST(CardFields, WalkAndPageDown) {
  // The rows sit on the edges of the PgDn blocks and at both ends of the card, where a limit off
  // by one would show: 2 has no previous field and 40 no next one.
  struct Case {
    int field, next, previous, page_down;
  } cases[] = {
      {2, 3, 2, 20},    {19, 20, 18, 20}, {20, 21, 19, 28}, {27, 28, 26, 28}, {28, 29, 27, 30},
      {29, 30, 28, 40}, {30, 31, 29, 40}, {39, 40, 38, 40}, {40, 40, 39, 40},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NextCardField(c.field), c.next) << c.field;
    EXPECT_EQ(PreviousCardField(c.field), c.previous) << c.field;
    EXPECT_EQ(CardFieldAfterPgDn(c.field), c.page_down) << c.field;
  }
}

TEST(CardValues, TournamentResultsGiveTheYearsPointsCountAndRating) {
  archive::PlayerRecord p = archive::NewPlayer(1);
  p.rating_points = {4, 2, 4, 0};
  p.tournament_results = {10, 0, 30, 0, 0, 0, 0, 0, 0, 5};
  ApplyTournamentResults(p);
  EXPECT_EQ(p.rating_points[3], 45);
  EXPECT_EQ(p.rating_tournament_count, 3);
  EXPECT_EQ(p.tournament_results[0], 10);  // fewer than ten: the order stays
  EXPECT_EQ(p.rating, 1 + 1 + 3 + 45);
  // The tenth non-zero result puts them from the largest to the smallest.
  p.tournament_results = {10, 7, 30, 1, 2, 3, 4, 5, 6, 999};
  ApplyTournamentResults(p);
  EXPECT_EQ(p.tournament_results, (std::array<std::uint16_t, 10>{999, 30, 10, 7, 6, 5, 4, 3, 2, 1}));
  EXPECT_EQ(p.rating_tournament_count, 10);
  EXPECT_EQ(p.rating_points[3], 1067);
  // Nine non-zero results keep the order they were typed in.
  p.tournament_results = {10, 7, 30, 1, 2, 3, 4, 5, 6, 0};
  ApplyTournamentResults(p);
  EXPECT_EQ(p.tournament_results, (std::array<std::uint16_t, 10>{10, 7, 30, 1, 2, 3, 4, 5, 6, 0}));
  EXPECT_EQ(p.rating_tournament_count, 9);
}

// A fee of 25 turns status 5 into 3, while a fee of 0 leaves status 6 alone.
TEST(CardValues, SavingTakesTheNumberAndTheStatusFromTheFee) {
  archive::PlayerRecord p = archive::NewPlayer(0);
  p.status = 5;
  p.fee = 25;
  PrepareCardForSaving(p, 12);
  EXPECT_EQ(p.number, 12);
  EXPECT_EQ(p.status, 3);  // whatever the status chosen
  p.fee = 0;
  p.status = 6;
  PrepareCardForSaving(p, 12);
  EXPECT_EQ(p.status, 6);
}

TEST(CardValues, ANewCardTakesTheFirstEmptyHomeSlot) {
  struct Case {
    int players;
    std::vector<int> empty;
    int number;
  } cases[] = {
      {0, {}, 1},               // an empty archive: player 1
      {4, {}, 5},               // no gap: the next number
      {4, {2, 3}, 2},           // the first gap
      {1003, {1, 5, 1000}, 1},  // after a creation: slot 1, not 1000
      {1003, {1000}, 1004},     // the home slots full: after the players
  };
  for (const Case& c : cases) {
    auto empty = [&c](int n) { return std::find(c.empty.begin(), c.empty.end(), n) != c.empty.end(); };
    EXPECT_EQ(NewCardNumber(c.players, empty), c.number) << c.players;
  }
  EXPECT_EQ(NewCardNumber(1003, [](int n) { return n == 1000; }), 1004);
}

TEST(CardValues, InitialsAndFileNames) {
  archive::PlayerRecord p = archive::NewPlayer(1);
  p.surname = "Petrov";
  p.first_name = "Oleg";
  RecomputeInitials(p);
  EXPECT_EQ(p.initials_surname, "O.Petrov");
  p.surname = "Popova         ";  // as the national base pads it
  p.first_name = std::string("Anna      ") + std::string(5, '\0');
  RecomputeInitials(p);
  EXPECT_EQ(p.initials_surname, "A.Popova");
  EXPECT_EQ(CardFileName(7), "Card7");
  EXPECT_EQ(CardFileName(1001), "Card1001");
  EXPECT_EQ(YearArchiveFileName(2026), "2026.stt");
}

}  // namespace
}  // namespace registry
