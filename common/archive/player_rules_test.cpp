/*
 * Pins down the rules that derive values from a player: title and decimals of a rank, status from
 * the fee, rating, master point totals and the class record. Most tests run a table of inputs
 * placed on and beside the limits, so a shifted limit or a changed rounding fails on a named case.
 * Fixed-width texts are compared in CP866 with their padding.
 */
#include <gtest/gtest.h>

#include "common/archive/cp866.h"
#include "common/archive/player_record.h"

namespace archive {
namespace {

// Only the half ranks show a decimal: 0.5 and -2.5 give 1, while 0.4 and -2.1 give 0. A rank
// without a title still yields a text, of 20 blanks.
TEST(RankScale, TitlesAndDecimalsOfRanks) {
  struct Case {
    long double rank;
    const char* title;  // UTF-8, trailing blanks as stored; nullptr: no title
    int decimals;
  } cases[] = {
      {0.5L, "Кандидат в мастера  ", 1},
      {-3.0L, "Мастер WBF         ", 0},
      {1.0L, nullptr, 0},
      {-2.5L, "Гроссмейстер        ", 1},
      {0.4L, "Кандидат в мастера  ", 0},
      {0.0L, "Клубный мастер      ", 0},
      {-1.0L, "Региональный мастер ", 0},
      {-2.0L, "Национальный мастер ", 0},
      {-2.1L, "Гроссмейстер        ", 0},
      {-4.0L, nullptr, 0},
      {6.0L, nullptr, 0},
      {-5.0L, nullptr, 0},
  };
  for (const Case& c : cases) {
    std::string expected = c.title ? ToCp866(c.title) : std::string(20, ' ');
    EXPECT_EQ(std::string(TitleText(c.rank)), expected) << static_cast<double>(c.rank);
    EXPECT_EQ(TitleIndex(c.rank).has_value(), c.title != nullptr) << static_cast<double>(c.rank);
    EXPECT_EQ(RankDecimals(c.rank), c.decimals) << static_cast<double>(c.rank);
  }
  EXPECT_EQ(TitleIndex(-3.0L), -4);
  EXPECT_EQ(TitleIndex(-2.5L), -3);
}

TEST(DerivedValues, StatusFromTheFee) {
  struct Case {
    std::uint16_t fee;
    std::uint8_t before, after;
  } cases[] = {{25, 5, 3}, {100, 4, 1}, {26, 4, 2}, {24, 4, 4}, {99, 6, 2}, {0, 0, 0}, {999, 3, 1}};
  for (const Case& c : cases) EXPECT_EQ(StatusFromFee(c.fee, c.before), c.after) << c.fee;
}

// The four years weigh 1/4, 1/2, 3/4 and 1, and each product is rounded before adding. For {6, 3,
// 6, 10} that gives 19; rounding the sum 17.5 once would give 18, and so would halves to even.
TEST(DerivedValues, RatingRoundsEachYearHalvesAwayFromZero) {
  struct Case {
    std::array<std::uint16_t, kRatingYears> points;
    std::uint16_t rating;
  } cases[] = {
      {{0, 0, 0, 0}, 0},
      {{2, 1, 2, 0}, 4},                // 0.5 -> 1, 0.5 -> 1, 1.5 -> 2
      {{6, 3, 6, 10}, 2 + 2 + 5 + 10},  // 1.5 -> 2, 1.5 -> 2, 4.5 -> 5
      {{100, 100, 100, 100}, 25 + 50 + 75 + 100},
  };
  for (const Case& c : cases) EXPECT_EQ(CurrentRating(c.points), c.rating) << c.points[0];
}

TEST(DerivedValues, InitialsAndMasterPointTotals) {
  EXPECT_EQ(InitialsSurname("Ivan", "Petrov"), "I.Petrov");
  // The result is cut to 20 characters, so the initial and the dot leave 18 for the surname.
  EXPECT_EQ(InitialsSurname("Ivan", std::string(20, 'x')), "I." + std::string(18, 'x'));
  EXPECT_EQ(InitialsSurname("", "Petrov"), ".Petrov");
  PlayerRecord p = NewPlayer(1);
  p.master_points_before = 100;
  p.local_master_points = 7;
  p.away_master_points = 5;
  // The year is 7 + 5 = 12 and the total adds the earlier points, 100 + 12 = 112.
  RecomputeMasterPoints(p);
  EXPECT_EQ(p.master_points_of_year, 12);
  EXPECT_EQ(p.master_points_total, 112);
}

TEST(NameTables, StatusSexAndSelectionTexts) {
  EXPECT_EQ(std::string(StatusName(1)), ToCp866("КВАМ. Полная лицензия "));
  EXPECT_EQ(std::string(StatusName(6)), ToCp866("Мертвые души          "));
  for (int s = 0; s < kStatusCount; ++s) EXPECT_EQ(StatusName(s).size(), 22u) << s;
  EXPECT_TRUE(StatusName(7).empty());
  EXPECT_EQ(std::string(SexName(2)), ToCp866("Женский"));
  EXPECT_TRUE(SexName(0).empty());
  EXPECT_EQ(std::string(SexSelectionName(3)), ToCp866("Все игроки"));
  EXPECT_EQ(SexSelectionName(1).size(), 10u);
}

TEST(ClassRecord, FieldsFromThePlayerAndTheirBytes) {
  PlayerRecord p = NewPlayer(1234);
  p.rank = -2.5L;
  p.prize_points = 300;  // only the low byte is kept: 300 mod 256
  p.master_points_before = 1000;
  // The class record adds up the parts itself: 20 + 3 = 23 for the year and 1000 + 23 = 1023 in
  // all, with the stored totals of p still zero.
  p.local_master_points = 20;
  p.away_master_points = 3;
  p.ebl_points = 77;
  p.rating = 0xBEEF;
  ClassRecord c = ClassRecordOf(p);
  EXPECT_EQ(c, (ClassRecord{1234, -25, 44, 1023, 77, 3, 23, 0xBEEF}));
  ClassRecordBytes b = EncodeClassRecord(c);
  // Words are low byte first and negative ones in two's complement: -25 is 0xFFE7. The prize
  // points take a single byte, so the words after it start at odd offsets.
  const ClassRecordBytes expected = {0xD2, 0x04, 0xE7, 0xFF, 44, 0xFF, 0x03, 77, 0, 3, 0, 23, 0, 0xEF, 0xBE};
  EXPECT_EQ(b, expected);
  EXPECT_EQ(DecodeClassRecord(b), c);
  EXPECT_EQ(ClassRecordOf(NewPlayer(1)).rank_times_ten, 50);
}

}  // namespace
}  // namespace archive
