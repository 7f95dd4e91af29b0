/*
 * Checks the lists character by character, blanks included, since the column widths are what the
 * code has to keep. The list tests build records in memory with Member and compare the lines after
 * turning them into UTF-8. The PlayersOfSelection tests write a small archive into a temporary
 * directory, build its index and look at the order of the players read back.
 */
#include "registry/players/lists.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "common/archive/cp866.h"
#include "common/archive/pair_test_support.h"
#include "common/archive/player_archive.h"
#include "common/archive/temp_dir.h"

namespace registry {
namespace {

using archive::PlayerRecord;
using archive::ToCp866;
using archive::ToUtf8;

// Padding was done on the CP866 bytes before this step, so the two-byte Cyrillic letters of UTF-8
// do not upset the widths under test.
std::vector<std::string> Utf8(const std::vector<std::string>& lines) {
  std::vector<std::string> out;
  for (const auto& line : lines) out.push_back(ToUtf8(line));
  return out;
}

// The same text goes into both name fields: lists with short names print initials_surname, while
// the names column prints surname.
PlayerRecord Member(std::int16_t n, const char* initials, std::uint16_t fee, std::uint8_t status) {
  PlayerRecord p = archive::NewPlayer(n);
  p.surname = ToCp866(initials);
  p.initials_surname = ToCp866(initials);
  p.fee = fee;
  p.status = status;
  return p;
}

archive::CityDirectory Cities() {
  // The place in this list is the city code the tests use: 1 is Москва and 2 is Тверь.
  return archive::BuildCityDirectory({{ToCp866("Россия"), ""}, {ToCp866("Москва"), ""}, {ToCp866("Тверь"), ""}});
}

TEST(StatusLegend, OneLinePerStatusAfterTheTitle) {
  // The blanks at the end of some lines belong to the status names and are compared too.
  EXPECT_THAT(Utf8(StatusLegend()),
              testing::ElementsAre("Расшифровка статуса игроков", "    1 - КВАМ. Полная лицензия ",
                                   "    2 - КВАМ. Разовая лицензия", "    3 - КВАМ. Без лицензии    ",
                                   "    4 - Городской статус      ", "    5 - Неактивные            ",
                                   "    6 - Мертвые души          "));
}

TEST(FeeList, WhoIsListedInEachMode) {
  // Without a fee, status 3 is the last one the list of all members takes and 4 the first it
  // refuses; with a fee, 5 and 6 pass in both modes.
  struct Case {
    std::uint16_t fee;
    std::uint8_t status;
    bool paid_only, all_members;
  } cases[] = {
      {50, 5, true, true}, {0, 3, false, true}, {0, 0, false, true}, {0, 4, false, false},
      {25, 6, true, true}, {0, 1, false, true}, {0, 2, false, true},
  };
  for (const Case& c : cases) {
    PlayerRecord p = Member(1, "A", c.fee, c.status);
    EXPECT_EQ(FeeListTakes(p, FeeListMode::kPaidOnly), c.paid_only) << c.fee << " " << int{c.status};
    EXPECT_EQ(FeeListTakes(p, FeeListMode::kAllMembers), c.all_members) << c.fee << " " << int{c.status};
  }
}

TEST(FeeList, LinesAndTotalInBothModes) {
  // Number 5 has paid nothing but has status 3, so only the list of all members takes him; number
  // 9, with status 4 and no fee, is in neither list.
  std::vector<PlayerRecord> players = {Member(3, "А.Бобров", 100, 1), Member(5, "В.Гусев", 0, 3),
                                       Member(9, "Д.Ершов", 0, 4), Member(12, "Ж.Зуев", 25, 5)};
  Date today{2026, 3, 7};
  // The city name already ends in a blank, so no second one may appear before the words.
  FeeList paid = MakeFeeList(players, ToCp866("Москва "), FeeListMode::kPaidOnly, today);
  EXPECT_THAT(Utf8(paid.lines), testing::ElementsAre("Члены КВАМ, уплатившие взнос за текущий год на  7. 3.2026",
                                                     "Москва взнос за текущий год", "  1.А.Бобров             100",
                                                     "  2.Ж.Зуев                25", "Всего взносов            125"));
  EXPECT_EQ(paid.total, 125);
  FeeList all = MakeFeeList(players, ToCp866("Москва "), FeeListMode::kAllMembers, today);
  // Two blanks stand before "на": the title ends in one and the words of the date begin with
  // another.
  EXPECT_EQ(ToUtf8(all.lines[0]), "Список членов КВАМ  на  7. 3.2026");
  EXPECT_THAT(Utf8(all.lines), testing::Contains("  2.В.Гусев                0"));
  EXPECT_EQ(all.listed, 3);
  EXPECT_EQ(FeeListFileName(7), "Money07.Lst");
  EXPECT_EQ(FeeListFileName(42), "Money42.Lst");
  EXPECT_EQ(FeeListFileName(0), "Money00.Lst");
}

TEST(AlphabeticalList, AllColumnsForTheWholeCountry) {
  PlayerRecord p = Member(7, "И.Петров", 0, 1);
  p.birth_year = 1970;
  p.birth_month = 5;
  p.birth_day = 3;
  p.city_code = 2;
  p.rank = 0.5L;
  p.master_points_total = 120;
  p.prize_points = 0;  // not above 0: blanks
  p.ebl_points = 15;
  p.rating = 300;
  p.home_phone = 1234567;
  p.work_phone = 0;
  p.address = ToCp866("ул. Тверская, 1");
  PlayerRecord q = Member(1001, "А.Ан", 0, 4);
  q.birth_year = 1980;
  // A day of 0 alone is enough for the list to print just the year.
  q.birth_day = 0;
  q.city_code = 1;
  std::vector<std::string> lines = Utf8(AlphabeticalList({p, q}, Cities(), AlphaListColumns{}, 0));
  // Two heading lines, two players, seven legend lines and the empty line at the end.
  ASSERT_EQ(lines.size(), 2u + 2u + 7u + 1u);
  EXPECT_EQ(lines[0], "                     Список российских игроков");
  EXPECT_EQ(lines[1],
            "                          Статус Дата рождения      г о р о д       Разряд   Мб  Пб EBL Рейтинг"
            " Дом.тел. Раб.тел.     Домашний адрес");
  EXPECT_EQ(lines[2],
            "   7.И.Петров                1    3.05.1970   Тверь                  0.5  120      15     300"
            "  1234567            ул. Тверская, 1");
  // The 42 blanks are the six empty figures, 5 + 4 + 4 + 8 + 9 + 9 = 39, and the 3 that stand
  // before an address even when it is empty.
  EXPECT_EQ(lines[3],
            "1001.А.Ан                    4         1980   Москва                 5.0" + std::string(42, ' '));
  EXPECT_EQ(lines[4], "Расшифровка статуса игроков");
  EXPECT_EQ(lines.back(), "");
}

TEST(AlphabeticalList, NoColumnsForACityGiveNumberNameAndStatus) {
  AlphaListColumns none{false, false, false, false, false, false, false, false, false, false};
  // City 1 rather than 0 changes the title and also drops the city column, which has no switch of
  // its own.
  std::vector<std::string> lines = Utf8(AlphabeticalList({Member(3, "О.Ли", 0, 2)}, Cities(), none, 1));
  EXPECT_EQ(lines[0], "                     Список игроков города Москва");
  EXPECT_EQ(lines[1], "                          Статус ");
  EXPECT_EQ(lines[2], "   3.О.Ли                    2   ");
  none.names = true;
  PlayerRecord named = Member(3, "О.Ли", 0, 2);
  named.first_name = ToCp866("Олег");
  named.patronymic = ToCp866("Ильич");
  // With names on, the name field grows from 21 to 42 characters, and the status moves right by
  // 21.
  EXPECT_EQ(Utf8(AlphabeticalList({named}, Cities(), none, 1))[2],
            "   3.О.Ли Олег Ильич                              2   ");
}

TEST(PlayersOfSelection, TheCityIndexIsWrittenWhenTheCityChanges) {
  archive::TempDir dir;
  auto player = [](std::int16_t n, const char* surname, std::uint8_t city) {
    PlayerRecord p = archive::testing::Player(n, surname);
    p.city_code = city;
    return p;
  };
  // The archive order B, A, C differs from the alphabet, so "ABC" below can only come from the
  // index.
  archive::testing::WritePlayers(dir.path(), {player(1, "B", 1), player(2, "A", 2), player(3, "C", 1)});
  archive::RebuildIndex(dir.path(), true);
  // No city has this number, so the first selection of a city has to write City.tmp.
  int built_for = -1;
  auto names = [](const std::vector<PlayerRecord>& players) {
    std::string s;
    for (const auto& p : players) s += p.surname;
    return s;
  };
  EXPECT_EQ(names(PlayersOfSelection(dir.path(), 0, built_for)), "ABC");
  // The whole country is read from abc.arx and leaves the note about City.tmp alone.
  EXPECT_EQ(built_for, -1);
  EXPECT_EQ(names(PlayersOfSelection(dir.path(), 1, built_for)), "BC");
  EXPECT_EQ(built_for, 1);
  EXPECT_EQ(names(PlayersOfSelection(dir.path(), 2, built_for)), "A");
  EXPECT_EQ(built_for, 2);
  // A city without players gives an empty list, not a failure.
  EXPECT_EQ(PlayersOfSelection(dir.path(), 3, built_for).size(), 0u);
}

// The stored index files Ё with Е: the fee list and every list in index
// order follow it.
TEST(PlayersOfSelection, TheIndexFilesYoWithYe) {
  archive::TempDir dir;
  // In CP866 the byte of Ё comes after that of Я, so sorting by plain bytes would put Ёлкин last.
  // Record 4 is expected before record 2, which shows that the record number does not decide
  // between the two spellings.
  archive::testing::WritePlayers(
      dir.path(), {archive::testing::Player(1, ToCp866("Яшин")), archive::testing::Player(2, ToCp866("Ёлкин")),
                   archive::testing::Player(3, ToCp866("Жуков")), archive::testing::Player(4, ToCp866("Елкин"))});
  archive::RebuildIndex(dir.path(), true);
  int built_for = -1;
  std::vector<std::string> surnames;
  for (const auto& p : PlayersOfSelection(dir.path(), 0, built_for)) surnames.push_back(ToUtf8(p.surname));
  EXPECT_THAT(surnames, testing::ElementsAre("Елкин", "Ёлкин", "Жуков", "Яшин"));
}

}  // namespace
}  // namespace registry
