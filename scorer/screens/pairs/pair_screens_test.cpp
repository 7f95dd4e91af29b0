// The pair archive screens on the headless kit: keys in, screens and files
// checked.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "common/archive/cp866.h"
#include "common/archive/pair_archive_io.h"
#include "common/archive/pair_test_support.h"
#include "common/archive/temp_dir.h"
#include "common/archive/text_file.h"
#include "common/archive/typed_file.h"
#include "common/screen/test_ui.h"
#include "scorer/screens/pairs/pair_lists.h"
#include "scorer/screens/pairs/pair_work.h"

namespace scorer {
namespace {

using archive::ToCp866;
using archive::ToUtf8;
using screen::keys::Down;
using screen::keys::Enter;
using screen::keys::Esc;
using screen::keys::F1;
using screen::keys::F10;
using screen::keys::F2;
using screen::keys::F6;
using screen::keys::F7;
using screen::keys::F9;
using testing::HasSubstr;

// The base record comes from the archive test support, and the fields the screens need are added
// here. InitialsSurname needs first_name already set: "Андрей" and "Соколов" give "А.Соколов".
archive::PlayerRecord Player(std::int16_t number, const char* surname, const char* first, std::uint8_t city,
                             long double rank, bool female) {
  archive::PlayerRecord p = archive::testing::Player(number, ToCp866(surname), rank);
  p.first_name = ToCp866(first);
  p.initials_surname = archive::InitialsSurname(p.first_name, p.surname);
  p.city_code = city;
  p.female = female;
  return p;
}

// The rows of a screen dump.
std::vector<std::string> Rows(const std::string& dump) {
  std::vector<std::string> rows;
  std::size_t at = 0;
  // A row counts when a newline ends it; text after the last newline is dropped. Indexes start at
  // 0, so rows[24] is screen row 25.
  for (std::size_t end; (end = dump.find('\n', at)) != std::string::npos; at = end + 1)
    rows.push_back(dump.substr(at, end - at));
  return rows;
}

// Keys and Then callbacks are queued before Run, and a callback captures the screen once the keys
// queued ahead of it are used up. The directory, table, output settings and memory belong to the
// fixture, so a test can inspect them after Run, or call Run again and continue from what the
// first run left.
class PairScreens : public ::testing::Test {
 protected:
  // City codes follow this order from 0: Москва is 1, Тверь 2 and Тула 3. The players' city codes
  // and the expected city_filter rely on it.
  PairScreens() { archive::testing::WriteCities(dir.path(), {"Россия", "Москва", "Тверь", "Тула"}, "Крт"); }

  // kvam.arx of these players (player k is record k) and abc.arx by surname.
  void WritePlayerArchive(const std::vector<archive::PlayerRecord>& players) {
    archive::testing::WritePlayers(dir.path(), players);
    std::vector<std::uint8_t> bytes;
    auto add = [&bytes](const archive::AlphaIndexRecord& r) {
      auto b = archive::EncodeAlphaIndexRecord(r);
      bytes.insert(bytes.end(), b.begin(), b.end());
    };
    // An empty record 0 goes in first, so the sorted players start at record 1.
    add({});
    std::vector<archive::AlphaIndexRecord> index;
    for (const auto& p : players) index.push_back(archive::IndexRecordOf(p));
    // Surnames are in CP866, where Cyrillic letters lie above 127. Compared as signed char they
    // would be negative and sort before Latin letters, so the bytes are compared unsigned.
    std::sort(index.begin(), index.end(), [](const auto& a, const auto& b) {
      return std::lexicographical_compare(
          a.surname.begin(), a.surname.end(), b.surname.begin(), b.surname.end(),
          [](char x, char y) { return static_cast<unsigned char>(x) < static_cast<unsigned char>(y); });
    });
    for (const auto& r : index) add(r);
    archive::RewriteFile(dir / "abc.arx", bytes);
  }

  // The screen runs over the files as they are now.
  void Run(void (*screen_of)(screen::Kit&, PairWork&)) {
    // Opened at each run rather than in the constructor, because tests write their archives after
    // the fixture is built.
    files = archive::OpenPairFiles(dir.path());
    PairWork work{dir.path(), table, files, output, memory, random};
    // A screen that wants more keys than were queued throws ScriptEnded. Catching it here turns
    // that into a failure with the screen it stopped on, and the test's own checks still run.
    try {
      screen_of(ui.kit, work);
    } catch (const screen::ScriptEnded&) {
      ADD_FAILURE() << "the keys ran out on this screen:\n" << ui.Dump();
    }
  }
  std::vector<archive::PairRecord> Records() { return archive::ReadPairRecords(dir.path()); }

  archive::TempDir dir;
  screen::TestUi ui;
  archive::CongressPairTable table;
  archive::PairFiles files;
  OutputSettings output;
  PairScreenMemory memory;
  // A constant source keeps any shuffle repeatable.
  RandomSource random = [] { return std::uint16_t{0}; };
};

// With no pairs stored there is nothing to choose, so the number prompt is skipped and pair 1
// opens directly; the first dump must therefore lack the prompt. Saving with F10 then brings the
// prompt up, proposing 2.
TEST_F(PairScreens, AnEmptyArchiveOpensPairOneAtOnceAndTypedNamesAreSaved) {
  std::string first;
  ui.Then([&] { first = ui.Dump(); });
  ui.Press("А.Ким", Enter, "Тверь", Enter);  // player 1 and the city
  ui.Press("Б.Ли", Enter, Enter);            // player 2, the city kept
  ui.Press(F10);
  std::string prompt;
  ui.Then([&] { prompt = ui.Dump(); });
  ui.Press(F10);  // leaves the prompt: the index and the table follow
  Run(EditPairs);
  EXPECT_THAT(first, HasSubstr("Номер пары в архиве 1"));
  EXPECT_THAT(first, Not(HasSubstr("Номер пары (0 - новая)")));
  EXPECT_THAT(first, HasSubstr("F1 Список F2 Город F4 Помощь F6 Разряд F7 Имена F9/10 Выход без записи/с записью"));
  EXPECT_THAT(prompt, HasSubstr("Номер пары (0 - новая) 2"));
  auto records = Records();
  // One pair makes two records, since record 0 comes before it.
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(ToUtf8(records[1].name1), "А.Ким");
  EXPECT_EQ(ToUtf8(records[1].name2), "Б.Ли");
  // A typed city is stored with its trailing blanks, so the comparison includes them.
  EXPECT_EQ(ToUtf8(records[1].city), "Тверь               ");
  EXPECT_EQ(records[1].congress_number, 1);
  EXPECT_EQ(archive::ReadParticipants(dir.path()), (std::vector<archive::ParticipantEntry>{{1, 1}}));
  EXPECT_EQ(archive::ReadAlphaEntries(dir.path()).size(), 2u);
  // Leaving the prompt with F10 reloads the table; the next test leaves with Esc and finds it
  // still at 0.
  EXPECT_EQ(table.count, 1);
  EXPECT_EQ(memory.number, 1);
}

TEST_F(PairScreens, PlayersTakenByNumberGiveNamesRanksAndTheCity) {
  WritePlayerArchive({Player(1, "Соколов", "Андрей", 1, 1.0L, false), Player(2, "Иванова", "Мария", 1, 2.0L, true),
                      Player(3, "Петров", "Игорь", 2, -1.0L, false)});
  // Digits typed in a name field pick players by archive number. No pair archive exists yet, so
  // pair 1 is already open and the first key goes to player 1.
  ui.Press("1", Enter, "2", Enter);
  std::string shown, rank;
  ui.Then([&] {
    shown = ui.Dump();
    rank = ui.Text(72, 15, 5);
  });
  ui.Press(F10, Esc);
  Run(EditPairs);
  auto records = Records();
  ASSERT_EQ(records.size(), 2u);
  const archive::PairRecord& pair = records[1];
  EXPECT_EQ(ToUtf8(pair.name1), "А.Соколов");
  EXPECT_EQ(ToUtf8(pair.name2), "М.Иванова");
  EXPECT_EQ(pair.archive_number2, 2);
  // The pair's rank is the mean of its players' ranks: (1.0 + 2.0) / 2 = 1.5, shown as " 1.50" in
  // five columns.
  EXPECT_EQ(pair.PairRank(), 1.5L);
  EXPECT_EQ(pair.category, 3);
  EXPECT_EQ(ToUtf8(pair.city), "Москва");  // padded to the longest name, which it is
  EXPECT_THAT(shown, HasSubstr("А.Соколов - М.Иванова"));
  EXPECT_EQ(rank, " 1.50");
  // Esc at the prompt: the index is not rebuilt, the table not reloaded.
  EXPECT_EQ(table.count, 0);
}

// F6 changes the rank on the screen at once, but F9 leaves without saving. The test needs both
// halves: "-2.50" displayed, and the record on disk equal to the stored one in every compared
// field.
TEST_F(PairScreens, RankByF6AndF9LeavesTheStoredPairAsItWas) {
  archive::PairRecord stored = archive::testing::Pair(1, ToCp866("А.Ким"), ToCp866("Б.Ли"));
  archive::testing::WriteArchive(dir.path(), {stored});
  std::string rank;
  ui.Press(Enter);  // pair 1 proposed
  ui.Press(F6, "-2.5", Enter);
  ui.Then([&] { rank = ui.Text(72, 15, 5); });
  ui.Press(F9);
  std::string again;
  ui.Then([&] { again = ui.Dump(); });
  ui.Press(Esc);
  Run(EditPairs);
  EXPECT_EQ(rank, "-2.50");
  EXPECT_THAT(again, HasSubstr("Номер пары (0 - новая) 1"));  // the same pair proposed again
  EXPECT_EQ(Records()[1], stored);
}

TEST_F(PairScreens, LookUpByListAndByCityWithItsEmptyListMessage) {
  WritePlayerArchive({Player(1, "Борисов", "Иван", 1, 2.0L, false), Player(2, "Андреев", "Олег", 2, 3.0L, false)});
  archive::testing::WriteArchive(dir.path(), {});
  std::string list, cities, empty;
  ui.Press(F1);  // player 1: the whole index
  ui.Then([&] { list = ui.Dump(); });
  ui.Press(Down, Enter);  // its second player, Борисов
  ui.Press(F2);           // player 2: the cities by name
  ui.Then([&] { cities = ui.Dump(); });
  ui.Press(Enter);      // Москва
  // Choosing Москва narrows the player list to Борисов, who is already player 1. He is taken
  // again, which is why both archive numbers are 1 below.
  ui.Press(F1, Enter);  // the one player of Москва
  ui.Press(F10);
  ui.Press(Enter);                      // pair 2, a new one
  // The city filter outlives the pair, but the city list opens at its top again, so two steps down
  // from Москва reach Тула.
  ui.Press(F2, Down, Down, Enter, F1);  // Тула, where nobody plays
  ui.Then([&] { empty = ui.Dump(); });
  // The space closes the message, the first Esc drops the unsaved pair 2 and the second leaves the
  // prompt. That keeps the archive at two records.
  ui.Press(" ", Esc, Esc);
  Run(EditPairs);
  auto rows = Rows(list);
  // Андреев comes first by surname although his number is 2. The row adds up to 80 columns: frame
  // 1, number and name 17, blanks 33, city 5, blanks 23, frame 1.
  EXPECT_EQ(rows[1], "│   2.Андреев Олег" + std::string(33, ' ') + "Тверь" + std::string(23, ' ') + "│");
  EXPECT_EQ(rows[2], "│   1.Борисов Иван" + std::string(33, ' ') + "Москва" + std::string(22, ' ') + "│");
  EXPECT_THAT(rows[24], HasSubstr("<F1> - описание клавиш"));
  EXPECT_THAT(cities, HasSubstr("  1.Москва"));
  EXPECT_THAT(cities, HasSubstr(" ESC - Вся Россия"));
  EXPECT_THAT(empty, HasSubstr(" Список для города Тула пуст"));
  auto records = Records();
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[1].archive_number1, 1);
  EXPECT_EQ(records[1].archive_number2, 1);
  EXPECT_EQ(ToUtf8(records[1].name1), "И.Борисов");
  // 3 is Тула. The filter is remembered even though the pair being entered was abandoned.
  EXPECT_EQ(memory.city_filter, 3);
  // City.tmp of Тула: record 0 is the player chosen last, then nobody.
  auto tmp = archive::ReadWholeFile(dir / "City.tmp");
  ASSERT_EQ(tmp.size(), archive::kAlphaIndexRecordSize);
  EXPECT_EQ(archive::DecodeAlphaIndexRecord(tmp).number, 1);
}

TEST_F(PairScreens, ThePlayerListPagesByFunctionKeysWithinItsPages) {
  // 50 players: 23 a page, three pages; their surnames sort as they are numbered.
  std::vector<archive::PlayerRecord> players;
  for (int k = 1; k <= 50; ++k) {
    char surname[16];
    // The leading zero keeps text order equal to number order; without it "P10" would sort before
    // "P2".
    std::snprintf(surname, sizeof surname, "P%02d", k);
    players.push_back(Player(static_cast<std::int16_t>(k), surname, "X", 1, 1.0L, false));
  }
  WritePlayerArchive(players);
  archive::testing::WriteArchive(dir.path(), {});
  const screen::Key f3 = screen::Ext(61), ctrl_f3 = screen::Ext(96);
  // With 23 players a page, the third page starts at 2 * 23 + 1 = 47. Three pages on from the
  // first would pass the end, so the list stops there with its top row selected.
  ui.Press(F1, f3, Enter);                 // player 1: three pages on, kept on the last: player 47
  ui.Press(F1, f3, ctrl_f3, Down, Enter);  // player 2: and three back: the second row
  ui.Press(F10, Esc);
  Run(EditPairs);
  auto records = Records();
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[1].archive_number1, 47);
  EXPECT_EQ(records[1].archive_number2, 2);
}

TEST_F(PairScreens, NoHundredAndSixtyNinthPairButTheOthersStayEditable) {
  std::vector<archive::PairRecord> full;
  for (int k = 1; k <= archive::kMaxCongressPairs; ++k)
    full.push_back(archive::testing::Pair(static_cast<std::int16_t>(k), "P"));
  archive::testing::WriteArchive(dir.path(), full);
  // The prompt goes on from the remembered pair, so 168 makes it propose 169, one past the limit.
  memory.number = archive::kMaxCongressPairs;
  std::string refused;
  ui.Press(Enter);  // 169 proposed
  ui.Then([&] { refused = ui.Dump(); });
  ui.Press(" ", "0", Enter);  // and 0, a new pair, is refused too
  ui.Press(" ", Esc);
  Run(EditPairs);
  EXPECT_THAT(refused, HasSubstr(" В конгрессе не может быть больше 168 пар !"));
  // 168 pairs and record 0: neither refusal added a record.
  EXPECT_EQ(Records().size(), 169u);
}

TEST_F(PairScreens, KeyHelpAndHelpLines) {
  std::string help;
  std::uint8_t last_line = 0;
  // The colour is read inside the callback, while the help is still up and waiting for its key.
  ui.Then([&] {
    help = ui.Dump();
    last_line = ui.Attr(46, 21);
  });
  ui.Press(" ");
  ShowKeyHelp(ui.kit, KeyHelp::kPlayerList);
  EXPECT_THAT(help, HasSubstr(" F2 - F10 + (2 - 10) страниц"));
  EXPECT_THAT(help, HasSubstr(" Нажмите клавишу для возврата"));
  EXPECT_EQ(last_line, 0x8E);  // the last line in yellow on dark grey
  ShowHelpLine(ui.kit, HelpLine::kPairPrompt);
  EXPECT_EQ(ui.Row(25), "F2 Выбор из алфавитного списка F10/ESC Выход" + std::string(36, ' '));
  // An attribute is background * 16 + foreground: 0x5E is yellow on magenta for the key name, 0x5F
  // white on magenta for its description.
  EXPECT_EQ(ui.Attr(1, 25), 0x5E);  // "F2" stands out
  EXPECT_EQ(ui.Attr(4, 25), 0x5F);
}

TEST_F(PairScreens, DispersalAsksTheLinesAndTheRepeat) {
  std::vector<archive::PairRecord> pairs;
  for (int k = 1; k <= 4; ++k) {
    archive::PairRecord p = archive::testing::Pair(static_cast<std::int16_t>(k), "P" + std::to_string(k));
    // Ranks run 4, 3, 2, 1, so no two pairs tie and the order without a shuffle is definite.
    p.rank1 = p.rank2 = 5 - k;
    pairs.push_back(p);
  }
  archive::testing::WriteArchive(dir.path(), pairs);
  std::string missing;
  ui.Then([&] { missing = ui.Dump(); });
  ui.Press(" ", Enter, "N");  // the missing Pairs.rnk noted; 2 lines; no shuffle
  Run(DisperseScreen);
  EXPECT_THAT(missing, HasSubstr("В каталоге отсутствует файл Pairs.rnk !"));
  std::vector<int> numbers;
  for (const auto& r : Records()) numbers.push_back(r.congress_number);
  // A congress number is the line times 100 plus the place in it: four pairs in two lines give
  // 101, 102, 201 and 202. The leading 0 belongs to record 0.
  EXPECT_EQ(numbers, (std::vector<int>{0, 101, 102, 201, 202}));
  EXPECT_EQ(output.output_file_name, "pairsort.lst");
  auto listing = archive::ReadWholeFile(dir / "pairsort.lst");
  // Declining the repeat changes nothing.
  std::string question;
  ui.Then([&] { question = ui.Dump(); });
  // One key is enough, because declining returns before the number of lines is asked. The question
  // itself shows that the first run left Pairs.rnk behind.
  ui.Press("N");
  Run(DisperseScreen);
  EXPECT_THAT(question, HasSubstr(" Сортировка уже произведена. Повторить (Y/N) ? Y"));
  EXPECT_EQ(archive::ReadWholeFile(dir / "pairsort.lst"), listing);
}

TEST_F(PairScreens, ImportShowsTheLayoutReportsBadLinesAndCounts) {
  archive::TextFileWriter names(dir / "Names.txt");
  names.Line(ToCp866("  1.К.Рябова             Т.Жаворонок          Москва               -2.5"));
  // The "x" spoils the number column. This line must be refused by name while the line after it is
  // still imported as pair 2.
  names.Line(ToCp866(" x2.Плохой               Номер                Москва               -2.5"));
  names.Line(ToCp866("  2.Г.Н.Соколов          С.Журавлев           Псков/СПтрб          -1.25"));
  names.Commit();
  archive::testing::WriteArchive(dir.path(), {});
  std::string prompt, bad, count;
  ui.Then([&] { prompt = ui.Dump(); });
  // Enter accepts the proposed Names.txt. The refusal and then the count each wait for a key,
  // hence the two spaces.
  ui.Press(Enter);
  ui.Then([&] { bad = ui.Dump(); });
  ui.Press(" ");
  ui.Then([&] { count = ui.Dump(); });
  ui.Press(" ");
  Run(ImportNamesScreen);
  EXPECT_THAT(prompt, HasSubstr("108.Г.Н.Соколов          С.Журавлев           Псков/СПтрб          -1.25"));
  EXPECT_THAT(prompt, HasSubstr(" Имя файла с именами пар (*.txt по умолчанию)"));
  EXPECT_THAT(prompt, HasSubstr("Names.txt"));
  EXPECT_THAT(bad, HasSubstr("Запись Плохой - Номер имеет неправильную структуру"));
  EXPECT_THAT(count, HasSubstr("Количество успешно импортированных записей :    2"));
  // Two imported pairs and record 0; the refused line takes no record.
  EXPECT_EQ(Records().size(), 3u);
  EXPECT_EQ(table.count, 2);
}

}  // namespace
}  // namespace scorer
