/*
 * Checks the pair screen's rules: field moves, taking players into a pair, ranks, list rows and
 * saving. Texts go in as CP866, where each letter is one byte, so the padded widths can be counted
 * in characters; results are turned back to UTF-8 for comparison. Most tests work on records in
 * memory, while the StorePair test writes a small archive into a temporary directory and reads it
 * back.
 */
#include "common/pairs/pair_edit.h"

#include <gtest/gtest.h>

#include "common/archive/cp866.h"
#include "common/archive/pair_archive_io.h"
#include "common/archive/pair_test_support.h"
#include "common/archive/temp_dir.h"

namespace pairs {
namespace {

using archive::ToCp866;
using archive::ToUtf8;

// The cases sit on the edges of the field groups: 11 and 12 part results from places, 20 and 21
// part places from the sessions played, and 1 and 22 are where the wrap happens.
TEST(MovePairField, WrapsAndJumpsBetweenResultsAndPlaces) {
  struct Case {
    int field;
    PairFieldMove move;
    int to;
  } const cases[] = {
      {1, PairFieldMove::kNext, 2},       {22, PairFieldMove::kNext, 1},      {1, PairFieldMove::kPrevious, 22},
      {12, PairFieldMove::kPrevious, 11}, {1, PairFieldMove::kPageDown, 3},   {2, PairFieldMove::kPageDown, 3},
      {5, PairFieldMove::kPageDown, 14},  {11, PairFieldMove::kPageDown, 20}, {14, PairFieldMove::kPageDown, 22},
      {21, PairFieldMove::kPageDown, 22}, {14, PairFieldMove::kPageUp, 5},    {12, PairFieldMove::kPageUp, 3},
      {20, PairFieldMove::kPageUp, 11},   {21, PairFieldMove::kPageUp, 1},    {5, PairFieldMove::kPageUp, 1},
  };
  for (const Case& c : cases) EXPECT_EQ(MovePairField(c.field, c.move), c.to) << c.field;
}

// A city's code is its position in this list: 0, 1, 2. The longest name has 15 letters, which sets
// the width that pair cities are padded to in the tests below.
archive::CityDirectory Cities() {
  return archive::BuildCityDirectory(
      {{ToCp866("Россия"), ""}, {ToCp866("Москва"), ToCp866("Мск")}, {ToCp866("Санкт-Петербург"), ToCp866("СПб")}});
}

archive::PlayerRecord Player(std::int16_t number, const char* initials, std::uint8_t city, long double rank,
                             bool female) {
  archive::PlayerRecord p = archive::NewPlayer(number);
  p.initials_surname = ToCp866(initials);
  p.city_code = city;
  p.rank = rank;
  p.female = female;
  return p;
}

TEST(TakePlayer, SameCityGivesItsNameDifferentCitiesTheShortNames) {
  archive::CityDirectory cities = Cities();
  archive::PairRecord pair = archive::FreshPairRecord(7);
  TakePlayer(pair, 1, Player(12, "А.Соколов", 1, 1.0L, false), cities);
  TakePlayer(pair, 2, Player(30, "М.Иванова", 1, 2.0L, true), cities);
  EXPECT_EQ(pair.archive_number1, 12);
  EXPECT_EQ(pair.archive_number2, 30);
  EXPECT_EQ(ToUtf8(pair.name1), "А.Соколов");
  EXPECT_EQ(ToUtf8(pair.name2), "М.Иванова");
  // The pair's rank is the mean of its players' ranks: (1.0 + 2.0) / 2.
  EXPECT_EQ(pair.PairRank(), 1.5L);
  EXPECT_EQ(pair.sex2, 2);
  EXPECT_EQ(pair.category, 3);
  EXPECT_EQ(ToUtf8(pair.city), "Москва         ");  // padded to "Санкт-Петербург"
  // Replacing one player must refresh the shared values too: the codes now differ, so short names
  // appear, and two men turn category 3 into 0.
  TakePlayer(pair, 2, Player(31, "П.Орлов", 2, 2.0L, false), cities);
  EXPECT_EQ(ToUtf8(pair.city), "Мск  /СПб      ");
  EXPECT_EQ(pair.category, 0);
  // Taking players leaves the congress number from FreshPairRecord alone.
  EXPECT_EQ(pair.congress_number, 7);
  // A name imported with the padding of the national base loses it.
  TakePlayer(pair, 1, Player(1001, "Т.Алексеева       ", 1, 1.0L, true), cities);
  EXPECT_EQ(ToUtf8(pair.name1), "Т.Алексеева");
}

TEST(SetPairRank, BothPlayersTakeTheTypedRank) {
  archive::PairRecord pair = archive::FreshPairRecord(1);
  SetPairRank(pair, -2.5L);
  EXPECT_EQ(pair.rank1, -2.5L);
  EXPECT_EQ(pair.rank2, -2.5L);
  EXPECT_EQ(pair.PairRank(), -2.5L);
}

TEST(PickRows, PlayersCitiesAndPairs) {
  archive::CityDirectory cities = Cities();
  // The record lists the patronymic before the first name, while the row prints the first name
  // first.
  archive::AlphaIndexRecord player{7, ToCp866("Соколов"), ToCp866("Петрович"), ToCp866("Андрей"), 2};
  std::string row = ToUtf8(PlayerListRow(player, cities));
  EXPECT_EQ(row, "   7.Соколов Андрей Петрович                      Санкт-Петербург");
  EXPECT_EQ(ToUtf8(CityChooserRow({2, ToCp866("Санкт-Петербург"), ""})), "  2.Санкт-Петербург");
  archive::PairRecord pair = archive::testing::Pair(201, ToCp866("А.Ким"), ToCp866("Б.Ли"));
  // Entry {5, 2} stands for player 2 of pair 5, so that name leads; {5, 1} gives the other order.
  EXPECT_EQ(ToUtf8(PairPickRow({5, 2}, pair)), "  5.Б.Ли - А.Ким                          201");
  EXPECT_EQ(ToUtf8(PairPickRow({5, 1}, pair)), "  5.А.Ким - Б.Ли                          201");
}

TEST(StorePair, ReplacesOrAppendsOneRecordAndRebuildsTheParticipants) {
  archive::TempDir dir;
  // Two pairs fill slots 1 and 2, so storing at 3 appends while storing at 1 replaces.
  archive::testing::WriteArchive(dir.path(), {archive::testing::Pair(1, "A"), archive::testing::Pair(0, "Z")},
                                 archive::testing::Header(false, "T"));
  archive::PairRecord changed = archive::testing::Pair(5, "Changed");
  StorePair(dir.path(), 1, changed);
  archive::PairRecord added = archive::testing::Pair(3, "New");
  StorePair(dir.path(), 3, added);
  auto records = archive::ReadPairRecords(dir.path());
  // Slot 0 is counted as well: three pairs make four records.
  ASSERT_EQ(records.size(), 4u);
  EXPECT_EQ(records[1], changed);
  EXPECT_EQ(records[2].name1, "Z");
  EXPECT_EQ(records[3], added);
  // Each entry joins a slot to its congress number. Slot 2 has number 0 and is left out.
  EXPECT_EQ(archive::ReadParticipants(dir.path()), (std::vector<archive::ParticipantEntry>{{1, 5}, {3, 3}}));
  // The argument is the count before adding, so 167 still leaves room for the 168th pair.
  EXPECT_TRUE(RoomForAnotherPair(167));
  EXPECT_FALSE(RoomForAnotherPair(168));
}

}  // namespace
}  // namespace pairs
