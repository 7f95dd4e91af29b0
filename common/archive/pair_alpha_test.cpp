/*
 * Checks the alphabetical index of pairs on two levels: key cutting, sorting and line layout on
 * values in memory, and the rebuild and the printed list on files in a temporary directory. The
 * list test rebuilds the index before it asks for the list, because the list is written from that
 * index. Expected bytes and blanks are spelled out, so a change of the entry layout or of a column
 * width fails here.
 */
#include "common/archive/pair_alpha.h"

#include <gtest/gtest.h>

#include "common/archive/cp866.h"
#include "common/archive/pair_archive_io.h"
#include "common/archive/pair_test_support.h"
#include "common/archive/temp_dir.h"
#include "common/archive/text_file.h"

namespace archive {
namespace {

using namespace archive::literals;
using namespace archive::testing;

// CP866 holds a letter in one byte, so cuts to ten and size() in the expected values count
// letters, not UTF-8 bytes.
std::string Cp(std::string_view utf8) { return ToCp866(utf8); }

// "Иванов И." has nine characters and passes the cut whole; its only dot is the last one, so the
// key comes out empty.
TEST(AlphaSortKey, TypedNamesLoseTheFirstInitialAfterCuttingToTen) {
  struct Case {
    const char* name;
    const char* key;
  } cases[] = {
      {"К.Рябова", "Рябова"},
      {"Рябова", "Рябова"},
      {"Г.Н.Соколов", "Н.Соколо"},  // cut to "Г.Н.Соколо" first
      {"Александрова-Петрова", "Александро"},
      {"", ""},
      {"Петровская.А", "Петровская"},  // a dot after the tenth character is cut away first
      {"Иванов И.", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(TypedNameKey(Cp(c.name)), Cp(c.key)) << c.name;
  // A recorded surname is only cut: twelve letters become ten, and a dot inside it stays.
  EXPECT_EQ(SurnameKey(Cp("Александрова")), Cp("Александро"));
  EXPECT_EQ(SurnameKey(Cp("К.Рябова")), Cp("К.Рябова"));
}

TEST(AlphaSortKey, ItemsSortInCp866ByteOrderAndEqualKeysKeepTheirOrder) {
  // Three items share the key "Ан"; breaking ties by player would move (3, 1) ahead of (1, 2) and
  // fail the test.
  std::vector<AlphaSortItem> items = {
      {1, Cp("Яков"), 1}, {1, Cp("Ан"), 2}, {2, "Zeta", 1},  {2, Cp("Ан"), 2},
      {3, Cp("Ан"), 1},   {3, Cp("А"), 2},  {4, Cp("ё"), 1}, {4, Cp("я"), 2},
  };
  SortAlphaItems(items);
  std::vector<std::pair<int, int>> order;
  for (const AlphaSortItem& item : items) order.emplace_back(item.pair_index, item.player);
  // ASCII before Cyrillic, "А" before "Ан", "Я" (0x9F) before "я" (0xEF) before "ё" (0xF1).
  EXPECT_EQ(order, (std::vector<std::pair<int, int>>{{2, 1}, {3, 2}, {1, 2}, {2, 2}, {3, 1}, {1, 1}, {4, 2}, {4, 1}}));
}

class AlphaIndexTest : public ::testing::Test {
 protected:
  TempDir dir;
};

TEST_F(AlphaIndexTest, PlayersOfTheArchiveAreKeyedByTheirRecordedSurname) {
  WritePlayers(dir.path(), {Player(1, Cp("Яшин")), Player(2, Cp("Борисов"))});
  PairRecord first = Pair(1, Cp("А.Аксенов"), Cp("В.Волков"));
  first.archive_number1 = 1;  // recorded as "Яшин" whatever was typed
  PairRecord second = Pair(2, Cp("Г.Гусев"), Cp("Д.Дроздов"));
  second.archive_number2 = 7;  // not in the player archive: the typed name counts
  PairRecord third = Pair(3, "x", "y");
  third.archive_number1 = 2;
  third.name1 = Cp("Б.Борисов");
  WriteArchive(dir.path(), {first, second, third});
  // An entry is three bytes, the pair index as a little-endian int16 and then the player: 3, 0, 2
  // is player 2 of pair 3.
  std::size_t written = RebuildAlphaIndex(dir.path());
  EXPECT_EQ(written, 6u);
  // Борисов(3,1) Волков(1,2) Гусев(2,1) Дроздов(2,2) Яшин(1,1) y(3,2) -> ASCII first
  EXPECT_EQ(ReadWholeFile(dir / "abcpair.arx"),
            (std::vector<std::uint8_t>{3, 0, 2, 3, 0, 1, 1, 0, 2, 2, 0, 1, 2, 0, 2, 1, 0, 1}));
}

TEST_F(AlphaIndexTest, AnArchiveWithoutPairsGivesAnEmptyIndex) {
  WriteArchive(dir.path(), {});
  // A stale entry is put in first, so that an empty file proves the rebuild replaced the old
  // content.
  RewriteFile(dir / "abcpair.arx", std::vector<std::uint8_t>{1, 0, 1});
  std::size_t steps = 0;
  EXPECT_EQ(RebuildAlphaIndex(dir.path(), {[&](std::size_t, std::size_t) { ++steps; }, nullptr, nullptr, nullptr}), 0u);
  EXPECT_TRUE(ReadWholeFile(dir / "abcpair.arx").empty());
  EXPECT_EQ(steps, 0u);
}

TEST_F(AlphaIndexTest, TheListShowsEachPairOnceUnderItsFirstPlayer) {
  PairRecord a = Pair(101, Cp("К.Рябова"), Cp("Т.Жаворонок"));
  a.city = Cp("Москва");
  PairRecord b = Pair(7, Cp("А.Аксенов"), Cp("Ю.Юдин"));
  b.city = std::string(20, 'C');
  WriteArchive(dir.path(), {a, b});
  RebuildAlphaIndex(dir.path());
  EXPECT_EQ(WriteAlphaList(dir.path()), 2u);
  std::vector<std::string> lines = ReadTextLines(dir / "abcpairs.lst");
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], Cp("      Алфавитный список участников турнира"));
  EXPECT_EQ(lines[1], Cp("                                                       Номер в конгрессе"));
  std::string names_b = Cp("А.Аксенов - Ю.Юдин");
  // Names take 40 columns, the city 20 and the congress number 4, right-aligned: the 18 characters
  // of names_b get 22 blanks, and 7 is printed after three blanks.
  EXPECT_EQ(lines[2], names_b + std::string(40 - names_b.size(), ' ') + std::string(20, 'C') + "   7");
  std::string names_a = Cp("К.Рябова - Т.Жаворонок");
  EXPECT_EQ(lines[3], names_a + std::string(40 - names_a.size(), ' ') + Cp("Москва") + std::string(14, ' ') + " 101");
  EXPECT_EQ(ReadWholeFile(dir / "abcpairs.lst")[lines[0].size()], '\r');
}

TEST(AlphaList, LongNamesGetNoBlanksAndStrayEntriesAreSkipped) {
  std::vector<PairRecord> pairs = {FreshPairRecord(0), Pair(3, std::string(20, 'a'), std::string(20, 'b'))};
  pairs[1].city = "Ufa";
  // Only the last entry is listed: the first is for player 2, 9 lies past the pairs and 0 is the
  // header record. Its names take 43 characters, more than the 40 columns, so the city follows at
  // once.
  std::vector<std::string> lines = AlphaListLines({{1, 2}, {9, 1}, {0, 1}, {1, 1}}, pairs);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[2], std::string(20, 'a') + " - " + std::string(20, 'b') + "Ufa" + std::string(17, ' ') + "   3");
}

}  // namespace
}  // namespace archive
