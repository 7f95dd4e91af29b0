// The real registry on the headless kit: a national base "kvam.dbf" made by
// the test imported into a new archive, the index rebuilt, classifications
// by rank and by rating written and compared, a list browsed and searched,
// the city slices cut.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "common/archive/cp866.h"
#include "common/archive/file_names.h"
#include "common/archive/pair_alpha.h"
#include "common/archive/pair_test_support.h"
#include "common/archive/player_archive.h"
#include "common/archive/temp_dir.h"
#include "common/archive/text_file.h"
#include "common/archive/typed_file.h"
#include "common/screen/test_ui.h"
#include "registry/nationalbase/national_base_testing.h"
#include "registry/shell/shell.h"

namespace registry {
namespace {

using archive::ToCp866;
using screen::keys::Down;
using screen::keys::Enter;
using screen::keys::Esc;
using screen::keys::F5;
using screen::keys::Left;
using screen::keys::Right;
using ::testing::HasSubstr;

testing::NationalRow Row(const char* first, const char* surname, const char* city, int master, int prize,
                         const char* rank, int rating) {
  testing::NationalRow row;
  row.first_name = ToCp866(first);
  row.patronymic = ToCp866("Петрович");
  row.surname = ToCp866(surname);
  row.city = ToCp866(city);
  row.master_points = master;
  row.prize_points = prize;
  row.rank = rank;
  row.rating = rating;
  return row;
}

class NationalRun : public ::testing::Test {
 protected:
  NationalRun() {
    archive::testing::WriteCities(dir.path(), {"Россия", "Тверь", "Москва"});
    testing::WriteNationalBase(
        dir / "kvam.dbf",
        {Row("Иван", "Сидоров", "Москва", 120, 7, "-2", 47), Row("Анна", "Белова", "С.-Петербург", 5, 0, ".5", 0),
         Row("Олег", "Домов", " Тверь 1", 9, 9, " 1", 9), Row("Петр", "Орлов", "Москва", 0, 0, " 3", 120)});
  }

  int Run() {
    state = std::make_unique<ProgramState>(dir.path(), Date{2026, 3, 7});
    try {
      return RunRegistry(ui.kit, *state, printer);
    } catch (const screen::ScriptEnded&) {
      ADD_FAILURE() << "the keys ran out on this screen:\n" << ui.Dump();
      return -1;
    }
  }

  // From the bar item `from` to the bar item `to` (0 = "Игроки"), its
  // submenu pulled down and the item on row `row` chosen.
  void Choose(int from, int to, int row) {
    for (int i = from; i < to; ++i) ui.Press(Right);
    for (int i = to; i < from; ++i) ui.Press(Left);
    ui.Press(Enter);
    for (int i = 1; i < row; ++i) ui.Press(Down);
    ui.Press(Enter);
  }
  void ImportAndRebuild() {
    ui.Press(" ");            // the start-up's note that kvam.arx is missing
    Choose(0, 4, 1);          // "Базы", "Создание"
    ui.Press(Enter);          // "Создание новой российской базы"
    ui.Press(" ", "Y", "Y");  // the warning, the creation, the players of the other cities
    ui.Press(" ");            // the message that the archive is made
    ui.Press(" ");            // the cities of no code: С.-Петербург
    ui.Press(Esc);            // the menu stood on "Создание": back to the bar
    Choose(4, 0, 3);          // "Игроки", "Сортировка": the full rebuild of the index
    ui.Press("Y");            // the question under its warning
    ui.Press(Esc);
  }
  // "Сортировка" chosen again, by rating and without the ten tournaments,
  // into a new list.
  void SortByRating(const char* list) {
    ui.Press(Enter, " ", "Y", Down, Down, Enter, "N");
    ui.Press(Esc, list, Enter);  // no list of the chooser taken: a new name typed
    ui.Press(Esc);               // the list shown in the browser
  }
  std::vector<std::string> FileLines(const std::string& name) {
    std::vector<std::string> lines;
    for (const auto& line : archive::ReadTextLines(dir / name)) lines.push_back(archive::ToUtf8(line));
    return lines;
  }

  archive::TempDir dir;
  screen::TestUi ui;
  NoPrinter printer;
  std::unique_ptr<ProgramState> state;
};

TEST_F(NationalRun, ImportRebuildClassifyByRankAndByRatingThenBrowseAndSearch) {
  ImportAndRebuild();
  Choose(0, 1, 1);            // "Классификация", "Сортировка"
  ui.Press(" ", "Y", Enter);  // the warning, the question, by rank
  ui.Press("rank", Enter);    // no list yet: the chooser asks for a name at once
  std::string shown;
  ui.Then([&] { shown = ui.Dump(); });
  ui.Press(Esc);  // the list shown in the browser
  SortByRating("rating");
  ui.Press(Down, Down, Enter);  // "Просмотр"
  ui.Press(Enter, Enter);       // the first list, rank.lst, and OK
  ui.Press(F5, "орлов", Enter, "Y");
  std::string found;
  ui.Then([&] { found = ui.Dump(); });
  ui.Press(Esc, Esc, Esc, Esc);
  EXPECT_EQ(Run(), 0);

  archive::PlayerArchive archive = *archive::PlayerArchive::Open(dir.path());
  ASSERT_EQ(archive.players(), 1003);
  EXPECT_TRUE(archive.Read(1000).IsEmptySlot());
  EXPECT_EQ(archive::ToUtf8(archive.Read(1001).surname), "Сидоров        ");
  auto index = archive::ReadIndex(dir / "abc.arx");
  ASSERT_EQ(index.size(), 4u);  // the dummy and the three national players, by surname
  EXPECT_EQ(index[1].number, 1002);
  EXPECT_EQ(index[2].number, 1003);
  EXPECT_EQ(index[3].number, 1001);

  const std::vector<std::string> rank = {
      "                K Л А С С И Ф И К А Ц И Я ",
      "",
      "               И Г P O K O B   Р О С С И И ",
      "",
      "",
      "",
      "                       7. 3 2026",
      "",
      " Национальные мастера. P a з p я д   -2",
      "                           Статус ПБ     Mб  ЕБЛ",
      "   1.И.Сидоров               4     7    120",
      "     B c e г o   и г р о к о в :   1",
      "",
      " Кандидаты в мастера. P a з p я д  0.5",
      "                           Статус ПБ     Mб  ЕБЛ",
      "   2.А.Белова                4            5",
      "     B c e г o   и г р о к о в :   1",
      "",
      "   3.П.Орлов                 4      ",
      "     B c e г o   и г р о к о в :   1",
      "",
      "     Общee число игрoков :    3",
      "Расшифровка статуса игроков",
  };
  std::vector<std::string> lines = FileLines("rank.lst");
  ASSERT_GE(lines.size(), rank.size());
  EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + static_cast<long>(rank.size())), rank);

  const std::vector<std::string> rating = {
      "                K Л А С С И Ф И К А Ц И Я ",
      "",
      "               И Г P O K O B   Р О С С И И ",
      "",
      "",
      "                П о  Рейтингу КВАМ",
      "",
      "                       7. 3 2026",
      "",
      "                            2023  2024  2025  2026  Всего",
      "   1.П.Орлов                   0     0     0     0    120",
      "   2.И.Сидоров                 0     0     0     0     47",
      "Расшифровка статуса игроков",
  };
  lines = FileLines("rating.lst");
  ASSERT_GE(lines.size(), rating.size());
  EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + static_cast<long>(rating.size())), rating);

  EXPECT_THAT(shown, HasSubstr("K Л А С С И Ф И К А Ц И Я"));  // the sort showed its list
  // The search found "Орлов" ignoring the case: the cursor on its line.
  EXPECT_THAT(found, HasSubstr("Строка : 19"));
}

constexpr std::string_view kClassificationSettings = R"(

         Измените параметры. На вопрoсы отвечать Y или N
                        <F10> - конец настройки


     Выберите город (0 - Россия)  0   Россия
     Включать имена и отчества ?  N
     Выборка по полу (1 - 3)        3 Все игроки
     Нижний предел возраста         0
     Верхний предел возраста       99
     Нижний предел стажа игры       0
     Верхний предел стажа игры     99
     Статус не ниже чем (0 - 6)     0 Все игроки
     Вид сортировки (1 - 7)         1 По разряду

         <F2> - выбор города, пола, статуса и типа сортировки
)";

// "Классификация" / "Просмотр" into a new list: the setting form as it
// stands at first.
TEST_F(NationalRun, TheClassificationSettingsOfANewList) {
  ImportAndRebuild();
  Choose(0, 1, 3);          // "Классификация", "Просмотр"
  ui.Press("view", Enter);  // no list yet: the chooser asks for a name at once
  ui.Then([&] { EXPECT_TRUE(ui.ScreenIs(kClassificationSettings)); });
  ui.Press(Esc, Esc, Esc);
  EXPECT_EQ(Run(), 0);
}

// The players typed on the card stay in their slots through a creation,
// the old archive is kept whole under the name the question gives, and the
// index lists everybody at once.
TEST_F(NationalRun, ACreationKeepsTheHomePlayersAndTheOldArchiveAndRebuildsTheIndex) {
  archive::PlayerRecord home = archive::NewPlayer(1);
  home.surname = ToCp866("Алексеева");
  home.first_name = ToCp866("Татьяна");
  archive::PlayerRecord second = archive::NewPlayer(2);
  second.surname = ToCp866("Яшин");
  archive::testing::WritePlayers(dir.path(), {home, second});
  archive::RebuildIndex(dir.path(), true);
  const auto before = archive::ReadWholeFile(dir / "kvam.arx");
  Choose(0, 4, 1);
  ui.Press(Enter);
  std::string question;
  ui.Press(" ");  // the warning
  ui.Then([&] { question = ui.Dump(); });
  ui.Press("Y", "Y");
  std::string done;
  ui.Then([&] { done = ui.Dump(); });
  ui.Press(" ", " ", Esc, Esc);  // the message of the creation, the city of no code
  EXPECT_EQ(Run(), 0);
  EXPECT_THAT(question, HasSubstr("Прежний архив - в kvamold1.arx. Подтвердите создание"));
  EXPECT_THAT(done, HasSubstr("Игроков города сохранено: 2"));
  EXPECT_EQ(archive::ReadWholeFile(dir / "kvamold1.arx"), before);
  archive::PlayerArchive archive = *archive::PlayerArchive::Open(dir.path());
  ASSERT_EQ(archive.players(), 1003);
  const auto after = archive::ReadWholeFile(dir / "kvam.arx");
  for (std::size_t k = 1; k <= 2; ++k)
    EXPECT_TRUE(std::equal(before.begin() + static_cast<long>(k * 476),
                           before.begin() + static_cast<long>((k + 1) * 476),
                           after.begin() + static_cast<long>(k * 476)));
  std::vector<int> listed;
  for (const auto& entry : archive::ReadIndex(dir / "abc.arx")) listed.push_back(entry.number);
  EXPECT_EQ(listed, (std::vector<int>{0, 1, 1002, 1003, 1001, 2}));
}

// A sort offered a list that is there already writes over it only when
// told to; the chooser shows names of twelve characters whole.
TEST_F(NationalRun, ASortAsksBeforeWritingOverAList) {
  archive::RewriteFile(dir / "abcpairs.lst", std::vector<std::uint8_t>{'x'});
  const auto before = archive::ReadWholeFile(dir / "abcpairs.lst");
  ImportAndRebuild();
  Choose(0, 1, 1);            // "Классификация", "Сортировка"
  ui.Press(" ", "Y", Enter);  // the warning, the question, by rank
  std::string chooser, question;
  ui.Then([&] { chooser = ui.Dump(); });
  ui.Press(Enter, Enter);  // abcpairs.lst picked, and OK
  ui.Then([&] { question = ui.Dump(); });
  ui.Press("N", Esc, "rank", Enter);  // not over it: a new name instead
  ui.Press(Esc, Esc, Esc);
  EXPECT_EQ(Run(), 0);
  EXPECT_THAT(chooser, HasSubstr(" abcpairs.lst "));
  EXPECT_THAT(question, HasSubstr("Файл abcpairs.lst уже есть. Записать поверх (Y/N) ?"));
  EXPECT_EQ(archive::ReadWholeFile(dir / "abcpairs.lst"), before);
  EXPECT_GT(FileLines("rank.lst").size(), 10u);
}

// A key ends the creation's slowly typed warning at once (typed out whole
// it takes some 13 seconds); refused, the creation writes nothing.
TEST_F(NationalRun, AKeyEndsTheCreationsWarningAtOnce) {
  ui.Press(" ");  // kvam.arx is missing
  Choose(0, 4, 1);
  std::int64_t start = 0, end = 0;
  ui.Then([&] { start = ui.Now(); });
  ui.Press(Enter, " ");  // "Создание новой российской базы"; a key while the warning is typed
  ui.Then([&] { end = ui.Now(); });
  ui.Press("N", Esc, Esc);
  EXPECT_EQ(Run(), 0);
  EXPECT_LT(end - start, 2000);
  EXPECT_FALSE(std::filesystem::exists(dir / "kvam.arx"));
}

TEST_F(NationalRun, TheTextFileLeavesTheHomeCityOutAndTheSlicesAreCut) {
  ImportAndRebuild();
  Choose(0, 4, 1);        // "Базы", "Создание"
  ui.Press(Down, Enter);  // "Вывод в текстовый файл"
  ui.Press(Esc);
  Choose(4, 4, 1);
  ui.Press(Down, Down, Down, Enter);  // "Создание баз для всех городов"
  ui.Wait(100000);                    // the keys after the slices come later than their looks for Esc
  ui.Press(Esc, Esc);
  EXPECT_EQ(Run(), 0);
  std::vector<std::string> text = FileLines("kvamnew.txt");
  ASSERT_EQ(text.size(), 3u);
  EXPECT_THAT(text[0], HasSubstr("Сидоров         Иван"));
  EXPECT_THAT(text[0], HasSubstr(" -2.0   7  120"));
  // The players of Москва (code 2) are in its slice; the one of a city the
  // directory does not hold keeps code 1.
  EXPECT_EQ(archive::ReadWholeFile(dir / "Kvam001.Arx").size(), 2 * archive::kPlayerRecordSize);
  EXPECT_EQ(archive::ReadWholeFile(dir / "Kvam002.Arx").size(), 3 * archive::kPlayerRecordSize);
}

}  // namespace
}  // namespace registry

namespace registry {
namespace {

class PairRun : public NationalRun {};

TEST_F(PairRun, DispersalIntoTwoLinesWithItsListingAndTheParticipantList) {
  std::vector<archive::PairRecord> pairs;
  const long double ranks[] = {3, 1, 2, 5};
  for (int k = 1; k <= 4; ++k) {
    archive::PairRecord p = archive::testing::Pair(static_cast<std::int16_t>(k), "P" + std::to_string(k), "Q");
    p.rank1 = p.rank2 = ranks[k - 1];
    pairs.push_back(p);
  }
  archive::testing::WriteArchive(dir.path(), pairs);
  archive::RebuildAlphaIndex(dir.path());
  ui.Press(" ");    // kvam.arx is missing
  Choose(0, 2, 4);  // "Пары", "Сортировка"
  std::string random;
  ui.Press(Enter, "50", Enter);  // 2 lines, step 50
  ui.Then([&] { random = ui.Row(15); });
  ui.Press("N", "N");                // no random order, no printing
  ui.Press(Down, Down, Enter, " ");  // "Печать": the participant list and its message
  ui.Press(Esc, Esc);
  EXPECT_EQ(Run(), 0);
  EXPECT_THAT(random, HasSubstr("Сделать случайное распределение внутри линии (Y/N) ? Y"));  // the whole question
  std::vector<std::string> listing = FileLines("pairsort.trn");
  ASSERT_EQ(listing.size(), 8u);
  EXPECT_EQ(listing[0], "           Линия 1");
  EXPECT_THAT(listing[1], HasSubstr("<   51>.P2 - Q"));
  EXPECT_THAT(listing[2], HasSubstr("<   52>.P4 - Q"));
  EXPECT_EQ(listing[3], "       Средний разряд линии   3.000");
  EXPECT_THAT(listing[5], HasSubstr("<  101>.P3 - Q"));
  std::vector<std::string> participants = FileLines("abcpairs.lst");
  ASSERT_EQ(participants.size(), 2u + 8u);  // every pair under each of its players
  EXPECT_EQ(participants[0], "     Список участников турнира");
  EXPECT_THAT(participants[2], HasSubstr("P1 - Q"));
}

}  // namespace
}  // namespace registry
