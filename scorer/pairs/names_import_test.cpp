/*
 * Checks the names import from single lines up to whole archives in temporary directories. Line
 * builds fixed-column CP866 input from UTF-8 text, and results are converted back, or expectations
 * converted forward, before they are compared. The parse and message tests call their functions
 * directly. The archive tests write a starting archive, run ImportNames and read the files again,
 * so they check what reached the disk as well as the returned counts, messages and table.
 */
#include "scorer/pairs/names_import.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "common/archive/cp866.h"
#include "common/archive/pair_archive_io.h"
#include "common/archive/pair_test_support.h"
#include "common/archive/temp_dir.h"
#include "common/archive/typed_file.h"

namespace scorer {
namespace {

using archive::ToCp866;

// A line of the file in its columns (UTF-8 in, CP866 out).
std::string Line(const std::string& number, const std::string& name1, const std::string& name2, const std::string& city,
                 const std::string& rank) {
  // Widths count CP866 bytes, one per character, so the text is converted before it is padded; a
  // Cyrillic letter takes two bytes in UTF-8 and would shift the columns.
  auto field = [](std::string text, std::size_t width) {
    text = ToCp866(text);
    // Pads but never cuts: a text longer than its width pushes the following fields to the right.
    text.resize(std::max(width, text.size()), ' ');
    return text;
  };
  // Each 21 is a field of 20 and a separating blank, so the rank starts at offset 3 + 1 + 3 * 21 =
  // 67, which is column 68.
  return field(number, 3) + "." + field(name1, 21) + field(name2, 21) + field(city, 21) + ToCp866(rank);
}

struct ParseCase {
  const char* what;
  std::string line;
  bool readable;
  int number;
  const char* name1;
  const char* name2;
  const char* city;
  long double rank;
};

TEST(ParseNamesLine, FieldsByColumnAndBadNumbersOrRanks) {
  const std::string long_name(30, 'X');
  // Cities are expected with their padding to 20 characters, except in the last case, where the
  // line ends right after the city and only its four letters come back.
  const ParseCase cases[] = {
      {"the help text's first example", Line("  3", "К.Рябова", "Т.Жаворонок", "Москва", "-2.5"), true, 3, "К.Рябова",
       "Т.Жаворонок", "Москва              ", -2.5L},
      {"three digits and two decimals", Line("108", "Г.Н.Соколов", "С.Журавлев", "Псков/СПтрб", "-1.25"), true, 108,
       "Г.Н.Соколов", "С.Журавлев", "Псков/СПтрб         ", -1.25L},
      {"a name ends at its first blank", Line("  4", "Петров И", "Сидоров", "Тверь", "5"), true, 4, "Петров", "Сидоров",
       "Тверь               ", 5.0L},
      {"a rank with leading blanks", Line("  5", "А", "Б", "Тула", "  2"), true, 5, "А", "Б", "Тула                ",
       2.0L},
      {"letters in the number", Line(" 1a", "А", "Б", "Тула", "2"), false, 0, "А", "Б", "Тула                ", 0},
      {"no number at all", Line("   ", "А", "Б", "Тула", "2"), false, 0, "А", "Б", "Тула                ", 0},
      {"number 0 would overwrite the header", Line("  0", "А", "Б", "Тула", "2"), false, 0, "А", "Б",
       "Тула                ", 0},
      {"a rank of letters", Line("  6", "А", "Б", "Тула", "-2,5"), false, 6, "А", "Б", "Тула                ", 0},
      {"a rank of a sign only", Line("  6", "А", "Б", "Тула", "-"), false, 6, "А", "Б", "Тула                ", 0},
      {"a line without a rank", ToCp866("  7.А                    Б                    Тула"), false, 7, "А", "Б",
       "Тула", 0},
  };
  for (const ParseCase& c : cases) {
    SCOPED_TRACE(c.what);
    NamesLine parsed = ParseNamesLine(c.line);
    EXPECT_EQ(parsed.readable, c.readable);
    // For an unreadable line the number and rank in the table are not compared; names and city
    // are, because the refusal message needs the names.
    if (c.readable) {
      EXPECT_EQ(parsed.number, c.number);
      EXPECT_EQ(parsed.rank, c.rank);
    }
    EXPECT_EQ(archive::ToUtf8(parsed.name1), c.name1);
    EXPECT_EQ(archive::ToUtf8(parsed.name2), c.name2);
    EXPECT_EQ(archive::ToUtf8(parsed.city), c.city);
    EXPECT_FALSE(parsed.blank);
  }
}

TEST(ParseNamesLine, OverLongFieldsAreCutAtTheirFieldAndTheLineAt74) {
  // A name running through the next column is cut at 20 characters.
  std::string line = "  1." + std::string(40, 'A') + " " + std::string(20, 'C') + " " + "12345678";
  // The A's fill offsets 4 to 43. The first name takes 20 of them; the second starts at 25 and
  // finds 43 - 25 + 1 = 19 before the blank.
  NamesLine parsed = ParseNamesLine(line);
  EXPECT_EQ(parsed.name1, std::string(20, 'A'));
  EXPECT_EQ(parsed.name2, std::string(19, 'A'));  // column 26 still lies inside the first name
  // Offsets 46 to 65 hold nineteen C's and a blank; the city is cut by width alone, so blanks
  // count.
  EXPECT_EQ(parsed.city.size(), 20u);
  // Characters past the 74th are not read: "-1.25" in 68-72, garbage after it.
  std::string tail = Line("  2", "А", "Б", "Тула", "-1.25") + "99999";
  // Guards the example itself: 67 + 5 + 5 = 77 characters, so there really is something past the
  // limit.
  ASSERT_GT(tail.size(), kNamesLineLength);
  NamesLine cut = ParseNamesLine(tail);
  EXPECT_TRUE(cut.readable);
  EXPECT_EQ(cut.rank, -1.25L);
  EXPECT_TRUE(ParseNamesLine("      ").blank);
}

TEST(NamesMessages, BadLineAndCount) {
  NamesLine bad = ParseNamesLine(Line(" x", "А.Ким", "Б.Ли", "", "1"));
  EXPECT_EQ(archive::ToUtf8(BadNamesLineMessage(bad)), "Запись А.Ким - Б.Ли имеет неправильную структуру");
  // Three blanks stand before 16: one belongs to the text, two pad the count to four positions.
  EXPECT_EQ(archive::ToUtf8(ImportedCountMessage(16)), "Количество успешно импортированных записей :   16");
}

// GoogleTest builds a new fixture object for each test, so every test starts with its own
// directory and table.
class ImportNamesTest : public ::testing::Test {
 protected:
  std::vector<archive::PairRecord> Records() { return archive::ReadPairRecords(dir.path()); }
  archive::TempDir dir;
  archive::CongressPairTable table;
};

TEST_F(ImportNamesTest, IntoAnEmptyArchiveTheLinesBecomePairsOneTwoThree) {
  // The title is there so that the test can see the header, record 0, survive the rewriting of the
  // archive.
  archive::testing::WriteArchive(dir.path(), {}, archive::testing::Header(true, "Title"));
  std::vector<std::string> lines = {Line("  1", "К.Рябова", "Т.Жаворонок", "Москва", "-2.5"),
                                    Line("  2", "Г.Н.Соколов", "С.Журавлев", "Псков", "-1.25"),
                                    Line(" 2x", "Плохой", "Номер", "Тверь", "1"),
                                    Line("  3", "А.Ким", "Б.Ли", "Тверь", "3")};
  NamesImport result = ImportNames(dir.path(), lines, table);
  EXPECT_EQ(result.imported, 3);
  ASSERT_EQ(result.refused.size(), 1u);
  EXPECT_EQ(archive::ToUtf8(result.refused[0]), "Запись Плохой - Номер имеет неправильную структуру");
  auto records = Records();
  // Three pairs and the header; the refused line takes no record.
  ASSERT_EQ(records.size(), 4u);
  EXPECT_EQ(archive::DecodePairArchiveHeader(archive::ReadRawPairRecords(dir.path())[0]).title, "Title");
  for (int k = 1; k <= 3; ++k) EXPECT_EQ(records[static_cast<std::size_t>(k)].congress_number, k);
  // Built from a fresh record and compared as a whole, so a change in a field the import does not
  // set would show up too.
  archive::PairRecord expected = archive::FreshPairRecord(2);
  expected.name1 = ToCp866("Г.Н.Соколов");
  expected.name2 = ToCp866("С.Журавлев");
  expected.city = ToCp866("Псков               ");
  expected.rank1 = expected.rank2 = -1.25L;
  EXPECT_EQ(records[2], expected);
  EXPECT_EQ(table.count, 3);
  EXPECT_EQ(table.entries[1].name1, ToCp866("К.Рябова"));
  // The alphabetical index follows: "Жаворонок" < "Журавлев" < "Ким" < ...
  auto index = archive::ReadAlphaEntries(dir.path());
  // Each of the three pairs is listed twice, once under either player.
  ASSERT_EQ(index.size(), 6u);
  EXPECT_EQ(index[0], (archive::AlphaEntry{1, 2}));
  EXPECT_EQ(index[1], (archive::AlphaEntry{2, 2}));
}

// A refused line writes nothing: no blank pair fills the place of a line that
// could not be read, and no number past what a congress holds grows the file.
TEST_F(ImportNamesTest, ARefusedLineWritesNothingAndNoGapIsFilledWithBlankPairs) {
  std::vector<archive::PairRecord> five;
  for (std::int16_t k = 1; k <= 5; ++k) five.push_back(archive::testing::Pair(k, "P" + std::to_string(k)));
  // records counts the header as well, so three pairs give 4; refused lists the messages in file
  // order.
  struct Case {
    const char* what;
    bool five_before;
    std::vector<std::string> lines;
    int imported;
    std::size_t records;
    std::vector<std::string> refused;
  } cases[] = {
      {"line 4 unreadable in an empty archive",
       false,
       {Line("  1", "А", "Б", "Тула", "1"), Line("  2", "В", "Г", "Тула", "1"), Line("  3", "Д", "Е", "Тула", "1"),
        Line("  4", "Ж", "З", "Тула", "x"), Line("  5", "И", "К", "Тула", "1")},
       3,
       4,
       {"Запись Ж - З имеет неправильную структуру",
        "Строка 5: пары 4 нет ни в архиве, ни в файле - пара 5 не введена"}},
      {"lines out of order fill the archive all the same",
       false,
       {Line("  2", "В", "Г", "Тула", "1"), Line("  3", "Д", "Е", "Тула", "1"), Line("  1", "А", "Б", "Тула", "1")},
       3,
       4,
       {}},
      {"a gap after the archive's five pairs",
       true,
       {Line(" 10", "Десятый", "Партнер", "Тула", "1.5"), Line("  2", "Второй", "Новый", "Тула", "2"),
        Line("  6", "Шестой", "Партнер", "Тула", "2")},
       2,
       7,
       {"Строка 1: пары 7 нет ни в архиве, ни в файле - пара 10 не введена"}},
      {"numbers above what a congress holds",
       true,
       {Line("999", "Девятьсот", "Девяносто", "Тула", "1"), Line("169", "А", "Б", "Тула", "1")},
       0,
       6,
       {"Строка 1: номер 999 больше 168 - пара не введена", "Строка 2: номер 169 больше 168 - пара не введена"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A directory per case keeps one case's archive out of the next. The table is shared, so the
    // count checked below also shows that each import reloads it.
    archive::TempDir here;
    archive::testing::WriteArchive(here.path(), c.five_before ? five : std::vector<archive::PairRecord>{});
    NamesImport result = ImportNames(here.path(), c.lines, table);
    EXPECT_EQ(result.imported, c.imported);
    std::vector<std::string> refused;
    for (const std::string& r : result.refused) refused.push_back(archive::ToUtf8(r));
    EXPECT_EQ(refused, c.refused);
    std::vector<archive::PairRecord> records = archive::ReadPairRecords(here.path());
    ASSERT_EQ(records.size(), c.records);
    for (std::size_t k = 1; k < records.size(); ++k) {
      EXPECT_EQ(records[k].congress_number, static_cast<int>(k));
      // A record equal to the fresh one for its number would be a placeholder that no line
      // replaced.
      EXPECT_NE(records[k], archive::FreshPairRecord(static_cast<std::int16_t>(k))) << "a blank pair at " << k;
    }
    EXPECT_EQ(table.count, static_cast<int>(c.records) - 1);
  }
}

TEST_F(ImportNamesTest, MoreThanTheCongressHoldsIsKeptInTheFileAndReportedByTheTable) {
  // An archive that already holds more (an older file) keeps its pairs past
  // the 168th; lines up to 168 still replace theirs.
  std::vector<archive::PairRecord> many;
  for (std::int16_t k = 1; k <= 170; ++k) many.push_back(archive::testing::Pair(k, "P" + std::to_string(k)));
  archive::testing::WriteArchive(dir.path(), many);
  std::vector<std::string> lines = {Line("168", "Последний", "Партнер", "Тула", "4"),
                                    Line("170", "Лишний", "Партнер", "Тула", "4")};
  NamesImport result = ImportNames(dir.path(), lines, table);
  EXPECT_EQ(result.imported, 1);
  ASSERT_EQ(result.refused.size(), 1u);
  auto records = Records();
  ASSERT_EQ(records.size(), 171u);
  EXPECT_EQ(records[168].name1, ToCp866("Последний"));
  // many is 0-based, so many[169] is pair 170, which must come through the rewriting unchanged.
  EXPECT_EQ(records[170], many[169]);
  // The table stops at 168 while the load result still reports all 170 pairs of the file.
  EXPECT_EQ(table.count, archive::kMaxCongressPairs);
  EXPECT_TRUE(result.load.overflow());
  EXPECT_EQ(result.load.pairs_in_file, 170);
}

TEST_F(ImportNamesTest, ReadsTheFileWhateverTheCaseOfItsName) {
  // The first line ends in CR LF and the last has no line end; both must come back whole, without
  // the carriage return.
  archive::RewriteFile(dir / "NAMES.TXT", std::vector<std::uint8_t>{'a', 'b', '\r', '\n', 'c'});
  EXPECT_EQ(ReadNamesFile(dir.path(), kNamesFile), (std::vector<std::string>{"ab", "c"}));
}

}  // namespace
}  // namespace scorer
