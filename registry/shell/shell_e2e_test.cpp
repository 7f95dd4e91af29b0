// The real registry run on the headless kit in a fresh directory: keys in,
// screens and files checked.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "common/archive/cp866.h"
#include "common/archive/file_names.h"
#include "common/archive/pair_archive_io.h"
#include "common/archive/pair_test_support.h"
#include "common/archive/player_archive.h"
#include "common/archive/temp_dir.h"
#include "common/archive/text_file.h"
#include "common/archive/typed_file.h"
#include "common/screen/test_ui.h"
#include "registry/shell/shell.h"

namespace registry {
namespace {

using archive::PlayerRecord;
using archive::ToCp866;
using screen::keys::Backspace;
using screen::keys::Down;
using screen::keys::Enter;
using screen::keys::Esc;
using screen::keys::F1;
using screen::keys::F10;
using screen::keys::F2;
using screen::keys::F4;
using screen::keys::F5;
using screen::keys::Home;
using screen::keys::Left;
using screen::keys::PgDn;
using screen::keys::Right;
using screen::keys::Up;
using testing::HasSubstr;
using Bytes = std::vector<std::uint8_t>;

PlayerRecord Member(std::int16_t n, const char* surname, const char* first, std::uint8_t city, std::uint16_t fee,
                    std::uint8_t status) {
  PlayerRecord p = archive::NewPlayer(n);
  p.surname = ToCp866(surname);
  p.first_name = ToCp866(first);
  p.initials_surname = archive::InitialsSurname(p.first_name, p.surname);
  p.city_code = city;
  p.fee = fee;
  p.status = status;
  return p;
}

class RegistryRun : public ::testing::Test {
 protected:
  RegistryRun() {
    archive::testing::WriteCities(dir.path(), {"Россия", "Москва", "Тверь"});
    archive::testing::WritePlayers(dir.path(),
                                   {Member(1, "Петров", "Игорь", 1, 100, 1), Member(2, "Андреева", "Елена", 2, 0, 3),
                                    Member(3, "Волков", "Дмитрий", 1, 0, 4), Member(4, "Зуев", "Олег", 1, 25, 5)});
    archive::RebuildIndex(dir.path(), true);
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

  // The bar item k (0 = "Игроки") pulled down, the item on row `row` of its
  // submenu chosen.
  void Choose(int bar_item, int row) {
    for (int i = 0; i < bar_item; ++i) ui.Press(Right);
    ui.Press(Enter);
    for (int i = 1; i < row; ++i) ui.Press(Down);
    ui.Press(Enter);
  }
  // From an open submenu: Esc closes it, Esc on the bar ends the run.
  void EndFromSubmenu() { ui.Press(Esc, Esc); }
  void Snapshot(std::string& into) {
    ui.Then([this, &into] { into = ui.Dump(); });
  }
  std::vector<std::string> FileLines(const std::string& name) {
    std::vector<std::string> lines;
    for (const auto& line : archive::ReadTextLines(dir / name)) lines.push_back(archive::ToUtf8(line));
    return lines;
  }
  std::vector<PlayerRecord> Players() {
    archive::PlayerArchive archive = *archive::PlayerArchive::Open(dir.path());
    std::vector<PlayerRecord> out;
    for (int k = 1; k <= archive.players(); ++k) out.push_back(archive.Read(k));
    return out;
  }
  std::vector<std::string> IndexSurnames() {
    std::vector<std::string> out;
    auto index = archive::ReadIndex(dir / "abc.arx");
    for (std::size_t k = 1; k < index.size(); ++k) out.push_back(archive::ToUtf8(index[k].surname));
    return out;
  }

  // Into an open field of a city code: 2, nothing, 7 (no city), 1; the six
  // cells at the place of the name read after each.
  void TypeCityCodes(int column, int row, std::vector<std::string>& shown) {
    for (const char* code : {"2", "", "7", "1"}) {
      ui.Press(Backspace, Backspace, Backspace, code);
      ui.Then([this, column, row, &shown] { shown.push_back(ui.Text(column, row, 6)); });
    }
  }
  const std::vector<std::string> kTypedCityNames = {"Тверь ", "      ", "      ", "Москва"};

  archive::TempDir dir;
  screen::TestUi ui;
  NoPrinter printer;
  std::unique_ptr<ProgramState> state;
};

TEST_F(RegistryRun, TitleScreenAndMenuAtStartEscOnTheBarEndsAndDeletesTheCityIndex) {
  archive::RewriteFile(dir / "City.tmp", Bytes(66, 0));
  std::string start;
  Snapshot(start);
  ui.Press(Esc);
  EXPECT_EQ(Run(), 0);
  EXPECT_THAT(start, HasSubstr("Выберите режим работы"));
  EXPECT_THAT(start, HasSubstr("Игроки  Классификация"));
  EXPECT_THAT(ui.Row(25), testing::Not(HasSubstr("Поддержка")));
  EXPECT_FALSE(std::filesystem::exists(dir / "City.tmp"));
  EXPECT_EQ(archive::ReadWholeFile(dir / "congrp.arx").size(), archive::kPairRecordSize);  // created at start-up
  EXPECT_TRUE(std::filesystem::exists(dir / "abcpair.arx"));
}

// The card's question lines go with the card, even after a look into the
// alphabetical list: the menu comes back on the screen it stood on.
TEST_F(RegistryRun, EscOnTheCardsQuestionBringsTheMenuBackAsItWas) {
  std::string before, after;
  ui.Press(Enter);  // "Игроки" pulled down
  Snapshot(before);
  ui.Press(Enter);    // "Коррекция"
  ui.Press(F1, Esc);  // the alphabetical list, left
  ui.Press(Esc);      // no player asked for
  Snapshot(after);
  EndFromSubmenu();
  EXPECT_EQ(Run(), 0);
  EXPECT_THAT(before, HasSubstr("Коррекция"));
  EXPECT_EQ(after, before);
  EXPECT_THAT(after, testing::Not(HasSubstr("Очередной игрок")));
  EXPECT_THAT(after, testing::Not(HasSubstr("Город, по которому")));
}

// In a directory that cannot be written the registry says so, writes
// nothing at start-up or at the end, and the run ends as usual.
TEST_F(RegistryRun, AReadOnlyDirectoryIsSaidAndNothingIsWritten) {
  std::filesystem::remove(dir / "congrp.arx");
  archive::RewriteFile(dir / "City.tmp", Bytes(66, 0));
  std::vector<std::string> before = archive::ListMatching(dir.path(), "*.*");
  std::string start;
  Snapshot(start);
  ui.Press(" ", Esc);
  ::chmod(dir.path().c_str(), 0555);
  const int status = Run();
  ::chmod(dir.path().c_str(), 0755);
  EXPECT_EQ(status, 0);
  EXPECT_THAT(start, HasSubstr("доступен только для чтения: результаты можно смот")) << start;
  EXPECT_EQ(archive::ListMatching(dir.path(), "*.*"), before);
}

TEST_F(RegistryRun, AMissingCityDirectoryStopsWithItsMessage) {
  std::filesystem::remove(dir / "City.arx");
  std::string message;
  Snapshot(message);
  ui.Press(" ");
  EXPECT_EQ(Run(), kMissingCityDirectoryExit);
  EXPECT_THAT(message, HasSubstr("В каталоге отсутствует файл City.arx !"));
}

// Without kvam.arx each player item says so and offers an empty archive:
// refused, nothing is written; taken, the card registers the first player,
// and the items that list players say there is none until then.
TEST_F(RegistryRun, WithoutAPlayerArchiveTheItemsSaySoAndTheFirstPlayerCanBeRegistered) {
  std::filesystem::remove(dir / "kvam.arx");
  std::filesystem::remove(dir / "abc.arx");
  ui.Press(" ");  // the note that kvam.arx is missing
  std::vector<std::string> seen;
  auto remember = [&] { ui.Then([&] { seen.push_back(ui.Dump()); }); };
  ui.Press(Enter, Enter);  // "Коррекция"
  remember();
  ui.Press("N");
  for (int row = 2; row <= 4; ++row) {  // "Список", "Сортировка", "Пересчет": the same offer
    ui.Press(Down, Enter);
    remember();
    ui.Press("N");
  }
  ui.Press(Up, Up, Enter, "Y");  // "Список": the empty archive made, and nobody in it
  remember();
  ui.Press(" ", Up, Enter);  // "Коррекция": the first player
  ui.Press("0", Enter, Enter, Enter, "Попова", Enter, "Анна", Enter, F10, Esc);
  EndFromSubmenu();
  EXPECT_EQ(Run(), 0);
  ASSERT_EQ(seen.size(), 5u);
  for (std::size_t k = 0; k < 4; ++k) {
    EXPECT_THAT(seen[k], HasSubstr("В каталоге отсутствует файл kvam.arx !")) << k;
    EXPECT_THAT(seen[k], HasSubstr("Создать пустой архив игроков ?")) << k;
  }
  EXPECT_THAT(seen[4], HasSubstr("В архиве игроков нет ни одного игрока"));
  std::vector<PlayerRecord> players = Players();
  ASSERT_EQ(players.size(), 1u);
  EXPECT_EQ(players[0].number, 1);
  EXPECT_EQ(archive::ToUtf8(players[0].initials_surname), "А.Попова");
  EXPECT_THAT(IndexSurnames(), testing::ElementsAre("Попова"));
}

// The slices of all cities need the archive: without it nothing is cut and
// the keeper is told why.
TEST_F(RegistryRun, TheSlicesOfAllCitiesWithoutAnArchiveSayWhy) {
  std::filesystem::remove(dir / "kvam.arx");
  ui.Press(" ");                      // the note at start-up
  Choose(4, 1);                       // "Базы", "Создание"
  ui.Press(Down, Down, Down, Enter);  // "Создание баз для всех городов"
  std::string message;
  Snapshot(message);
  ui.Press(" ", Esc, Esc, Esc);
  EXPECT_EQ(Run(), 0);
  EXPECT_THAT(message, HasSubstr("В каталоге отсутствует файл kvam.arx !"));
  EXPECT_FALSE(std::filesystem::exists(dir / "Kvam001.Arx"));
}

// On the local master points the key line names F9, the way to the points
// before the year; the help says what the arrows do on the card.
TEST_F(RegistryRun, TheCardNamesF9OnTheLocalPointsAndItsHelpTheArrows) {
  Choose(0, 1);
  std::string elsewhere, on_points, help;
  ui.Press("1", Enter);
  ui.Then([&] { elsewhere = ui.Row(25); });
  ui.Press(PgDn);  // field 20
  ui.Then([&] { on_points = ui.Row(25); });
  ui.Press(F4);
  ui.Then([&] { help = ui.Dump(); });
  ui.Press(" ", Esc, Esc);
  EndFromSubmenu();
  EXPECT_EQ(Run(), 0);
  EXPECT_THAT(elsewhere, HasSubstr("F7 Справка"));
  EXPECT_THAT(elsewhere, testing::Not(HasSubstr("F9")));
  EXPECT_THAT(on_points, HasSubstr("F9 До 2026 года"));
  EXPECT_THAT(on_points, HasSubstr("F10/ESC Выход"));
  EXPECT_THAT(help, HasSubstr("↑ ↓ - предыдущее/следующее поле"));
  EXPECT_THAT(help, HasSubstr("F9 - баллы до начала года"));
}

TEST_F(RegistryRun, WhatToDoNamesTheFileItDidNotFind) {
  Choose(3, 1);  // "Разное", "Что делать ?"
  std::string status;
  ui.Then([&] { status = ui.Row(25); });
  ui.Press(" ", Esc);  // the message, then no other name
  EndFromSubmenu();
  EXPECT_EQ(Run(), 0);
  EXPECT_THAT(status, HasSubstr("Файл readme.012 не найден"));
}

TEST_F(RegistryRun, TwoPlayersCreatedOnTheCardAreAddedToTheArchiveAndTheIndex) {
  Choose(0, 1);  // "Игроки" / "Коррекция"
  // 0 and the number one above the players both open a new card.
  for (const char* names : {"0|Смирнов|Павел", "6|Белов|Антон"}) {
    std::string s(names);
    std::string number = s.substr(0, 1), rest = s.substr(2);
    std::string surname = rest.substr(0, rest.find('|')), first = rest.substr(rest.find('|') + 1);
    ui.Press(number, Enter);
    ui.Press(Enter, Enter);                  // city 1, status 4
    ui.Press(surname, Enter, first, Enter);  // surname, first name
    ui.Press(F10);
  }
  ui.Press(Esc);  // the number question: the card loop ends, the index is rebuilt
  EndFromSubmenu();
  EXPECT_EQ(Run(), 0);
  std::vector<PlayerRecord> players = Players();
  ASSERT_EQ(players.size(), 6u);
  EXPECT_EQ(archive::ToUtf8(players[4].surname), "Смирнов");
  EXPECT_EQ(archive::ToUtf8(players[4].initials_surname), "П.Смирнов");
  EXPECT_EQ(players[4].number, 5);
  EXPECT_EQ(archive::ToUtf8(players[5].initials_surname), "А.Белов");
  EXPECT_EQ(players[5].number, 6);
  EXPECT_EQ(players[5].status, 4);
  EXPECT_EQ(players[5].city_code, 1);
  EXPECT_THAT(IndexSurnames(), testing::ElementsAre("Андреева", "Белов", "Волков", "Зуев", "Петров", "Смирнов"));
}

TEST_F(RegistryRun, EscOnANewCardLeavesTheArchiveAsItWas) {
  Bytes before = archive::ReadWholeFile(dir / "kvam.arx");
  Choose(0, 1);
  ui.Press("0", Enter, Enter, Enter, "Лишний", Enter, Esc);
  EndFromSubmenu();
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(archive::ReadWholeFile(dir / "kvam.arx"), before);
}

// 0 takes the first empty slot, which shows and prints its own number
// although a rebuild cleared its number field.
TEST_F(RegistryRun, ANewPlayerTakesTheFirstEmptySlotUnderItsOwnNumber) {
  PlayerRecord empty = archive::NewPlayer(0);
  archive::testing::WritePlayers(
      dir.path(), {Member(1, "Петров", "Игорь", 1, 100, 1), empty, Member(3, "Волков", "Дмитрий", 1, 0, 4), empty});
  archive::RebuildIndex(dir.path(), true);
  Choose(0, 1);
  std::string card;
  ui.Press("0", Enter);
  Snapshot(card);
  ui.Press(Enter, Enter, "Попова", Enter, "Анна", Enter, F5, F10, Esc);
  EndFromSubmenu();
  EXPECT_EQ(Run(), 0);
  EXPECT_THAT(card, HasSubstr("Регистрационный номер    2 "));
  std::vector<PlayerRecord> players = Players();
  ASSERT_EQ(players.size(), 4u);
  EXPECT_EQ(players[1].number, 2);
  EXPECT_EQ(archive::ToUtf8(players[1].surname), "Попова");
  EXPECT_TRUE(std::filesystem::exists(dir / "Card2"));
  EXPECT_FALSE(std::filesystem::exists(dir / "Card0"));
  EXPECT_THAT(IndexSurnames(), testing::ElementsAre("Волков", "Петров", "Попова"));
}

TEST_F(RegistryRun, APlayerFoundThroughTheAlphabeticalListOpensHisCard) {
  Choose(0, 1);
  std::string card;
  ui.Press(F1);                 // the pick list, on its first line
  ui.Press(Down, Down, Enter);  // Андреева, Волков, Зуев: player 4
  ui.Press(Enter);              // the number question, now 4
  Snapshot(card);
  ui.Press(Esc);
  EndFromSubmenu();
  EXPECT_EQ(Run(), 0);
  EXPECT_THAT(card, HasSubstr("Регистрационный номер    4 "));
  EXPECT_THAT(card, HasSubstr("Зуев"));
  EXPECT_EQ(state->alpha_list_line, 3);  // the list reopens there
}

TEST_F(RegistryRun, TheCardPrintedGoesToItsFileWhenThePrinterIsNotReady) {
  Choose(0, 1);
  ui.Press(Enter);  // player 1
  ui.Press(F5);     // on the city field
  ui.Press(Esc);    // the city field
  ui.Press(Esc);    // the card
  EndFromSubmenu();
  EXPECT_EQ(Run(), 0);
  std::vector<std::string> lines = FileLines("Card1");
  ASSERT_EQ(lines.size(), 23u);
  std::string double_line;
  for (int i = 0; i < 78; ++i) double_line += "═";
  EXPECT_EQ(lines[0], "╔" + double_line + "╗");
  EXPECT_EQ(lines[1], "║   РЕГИСТРАЦИОННАЯ КАРТОЧКА ЧЛЕНА КВАМ   Регистрационный номер    1           ║");
  EXPECT_EQ(lines[2], "║ Код города    1   Город   Москва                Краткое название             ║");
  EXPECT_EQ(lines[5], "║  Петров                    Игорь                                             ║");
  EXPECT_EQ(lines[14], "║ Призовые баллы     0           Баллы EBL  0           Мастерские баллы     0 ║");
  EXPECT_EQ(lines[18], "║ Взнос за год  100  руб.            1   2   3   4   5   6   7   8   9  10     ║");
  EXPECT_EQ(lines[21], "║" + std::string(78, ' ') + "║");  // row 22; row 23 is left out
  EXPECT_EQ(lines[22], "╚" + double_line + "╝");
}

TEST_F(RegistryRun, FeeListOfTheMembersWhoPaid) {
  Choose(3, 4);         // "Разное" / "Список сдавших взносы"
  ui.Press(Enter);      // city 1
  ui.Press(Up, Enter);  // " Только уплатившие "
  ui.Press(Esc);        // the list shown
  EndFromSubmenu();
  EXPECT_EQ(Run(), 0);
  EXPECT_THAT(FileLines("Money01.Lst"),
              testing::ElementsAre("Члены КВАМ, уплатившие взнос за текущий год на  7. 3.2026",
                                   "Москва взнос за текущий год", "  1.О.Зуев                25",
                                   "  2.И.Петров             100", "Всего взносов            125"));
}

TEST_F(RegistryRun, AlphabeticalListOfACityIntoANewFile) {
  Choose(0, 2);               // "Игроки" / "Список"
  ui.Press("moscow", Enter);  // no *.abc yet: a new name
  ui.Press("1", Enter);       // the settings: Москва
  ui.Press("Y", Enter);       // with names
  ui.Press("N", F10);         // without the birth date
  ui.Press(Esc);              // the list shown
  EndFromSubmenu();
  EXPECT_EQ(Run(), 0);
  const std::string blanks(42, ' ');  // the figures not above 0 and the empty address
  EXPECT_THAT(FileLines("moscow.abc"),
              testing::ElementsAre("                     Список игроков города Москва",
                                   "                          Статус  Разряд   Мб  Пб EBL Рейтинг Дом.тел. Раб.тел."
                                   "     Домашний адрес",
                                   "   3.Волков Дмитрий                               4      5.0" + blanks,
                                   "   4.Зуев Олег                                    5      5.0" + blanks,
                                   "   1.Петров Игорь                                 1      5.0" + blanks,
                                   "Расшифровка статуса игроков", "    1 - КВАМ. Полная лицензия ",
                                   "    2 - КВАМ. Разовая лицензия", "    3 - КВАМ. Без лицензии    ",
                                   "    4 - Городской статус      ", "    5 - Неактивные            ",
                                   "    6 - Мертвые души          ", ""));
  EXPECT_EQ(state->chosen_city, 1);
}

TEST_F(RegistryRun, TheFeeDecidesTheStatusOnSavingAndARenameReordersTheIndex) {
  Choose(0, 1);
  ui.Press("3", Enter);  // Волков, status 4, no fee
  ui.Press(PgDn, PgDn);  // city field -> 20 -> 28, the fee
  ui.Press("25", F10);
  ui.Press("1", Enter);      // Петров
  ui.Press(Enter, Enter);    // city, status
  ui.Press("Абрамов", F10);  // the surname
  ui.Press(Esc);
  EndFromSubmenu();
  EXPECT_EQ(Run(), 0);
  std::vector<PlayerRecord> players = Players();
  EXPECT_EQ(players[2].fee, 25);
  EXPECT_EQ(players[2].status, 3);
  EXPECT_EQ(archive::ToUtf8(players[0].initials_surname), "И.Абрамов");
  EXPECT_THAT(IndexSurnames(), testing::ElementsAre("Абрамов", "Андреева", "Волков", "Зуев"));
}

TEST_F(RegistryRun, AChangedFirstNameKeepsTheIndexAsItWas) {
  Bytes index = archive::ReadWholeFile(dir / "abc.arx");
  Choose(0, 1);
  ui.Press("1", Enter, Enter, Enter, Enter);  // Петров: city, status, surname
  ui.Press("Иван", F10);                      // the first name
  ui.Press(Esc);
  EndFromSubmenu();
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(archive::ToUtf8(Players()[0].initials_surname), "И.Петров");
  EXPECT_EQ(archive::ToUtf8(Players()[0].first_name), "Иван");
  EXPECT_EQ(archive::ReadWholeFile(dir / "abc.arx"), index);
}

TEST_F(RegistryRun, SoundToggleSaysWhatItDid) {
  std::vector<std::string> messages;
  Choose(3, 2);  // "Разное" / "Звук"
  ui.Then([&] { messages.push_back(ui.Dump()); });
  ui.Press(" ", Enter);
  ui.Then([&] { messages.push_back(ui.Dump()); });
  ui.Press(" ");
  EndFromSubmenu();
  EXPECT_EQ(Run(), 0);
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_THAT(messages[0], HasSubstr("Звуковые эффекты включены"));
  EXPECT_THAT(messages[1], HasSubstr("Звуковые эффекты выключены"));
  EXPECT_FALSE(ui.kit.sound_on);
}

TEST_F(RegistryRun, StatusFromFeesAndTheYearEndFromTheMenu) {
  Choose(3, 5);                     // "Разное" / "Статус - взнос"
  ui.Press(Esc, Left, Left, Left);  // back to the bar, "Игроки"
  ui.Press(Enter, Up, Enter);       // "Пересчет"
  std::vector<std::string> seen;
  auto remember = [&] { ui.Then([&] { seen.push_back(ui.Row(23) + ui.Dump()); }); };
  remember();
  ui.Press("Y");
  remember();
  ui.Press(" ", Enter);  // the message that the year is closed; "Пересчет" again
  remember();
  ui.Press("N");  // the year is closed already: not again
  EndFromSubmenu();
  EXPECT_EQ(Run(), 0);
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_THAT(seen[0], HasSubstr("Закрыть 2025 год: очки и баллы года станут прошлогодними. OK"));
  EXPECT_THAT(seen[1], HasSubstr("Год 2025 закрыт. Игроков в архиве: 4"));
  EXPECT_THAT(seen[2], HasSubstr("Архив за 2025 год уже закрыт. Закрыть еще раз ?"));
  std::vector<PlayerRecord> players = Players();
  EXPECT_EQ(players[0].status, 1);  // fee 100
  EXPECT_EQ(players[1].status, 4);  // no fee: the city status
  EXPECT_EQ(players[3].status, 5);  // fee 25 keeps his status
  EXPECT_EQ(players[0].fee, 100);   // the year-end leaves the fee
}

TEST_F(RegistryRun, ANewCityEnteredInTheDirectoryTakesTheNextCode) {
  std::string chooser;
  Choose(5, 1);  // "Города" / "Справочник городов"
  Snapshot(chooser);
  ui.Press(Esc);  // a new city
  ui.Press("Псков", Enter, "Пск", Enter);
  ui.Press(F10);  // the end of the corrections
  EndFromSubmenu();
  EXPECT_EQ(Run(), 0);
  EXPECT_THAT(chooser, HasSubstr("  1.Москва"));
  EXPECT_THAT(chooser, HasSubstr(" ESC - новый город"));
  archive::CityDirectory cities = archive::LoadCityDirectory(dir.path());
  EXPECT_EQ(cities.count, 3);
  EXPECT_EQ(archive::ToUtf8(cities.names[3]), "Псков ");
  EXPECT_EQ(archive::ToUtf8(cities.short_names[3]), "Пск  ");
  EXPECT_EQ(state->chosen_city, 0);  // F10 in the chooser
  EXPECT_FALSE(state->city_edit_mode);
}

TEST_F(RegistryRun, AfterTheCitySliceItemTheMenuStandsOnTheSubmenuAbove) {
  std::string help;
  Choose(4, 1);                 // "Базы" / "Создание"
  ui.Press(Down, Down, Enter);  // "Создание справочника для города"
  ui.Press(Esc);                // the chooser: the whole country, nothing cut
  ui.Then([&] { help = ui.Row(25); });
  ui.Press(Esc, Esc);
  EXPECT_EQ(Run(), 0);
  EXPECT_THAT(help, HasSubstr("Создание российской базы и справочников для городов"));
}

TEST_F(RegistryRun, TheItemsOfTheRegionsMenuChangeNothing) {
  Bytes cities = archive::ReadWholeFile(dir / "City.arx");
  Bytes players = archive::ReadWholeFile(dir / "kvam.arx");
  std::string after;
  Choose(6, 1);           // "Регионы" / first item
  ui.Press(Down, Enter);  // second item
  ui.Then([&] { after = ui.Row(25); });
  EndFromSubmenu();
  EXPECT_EQ(Run(), 0);
  EXPECT_THAT(after, HasSubstr(".............................."));
  EXPECT_EQ(archive::ReadWholeFile(dir / "City.arx"), cities);
  EXPECT_EQ(archive::ReadWholeFile(dir / "kvam.arx"), players);
}

TEST_F(RegistryRun, TheFunctionKeysOfThePickListTurnSeveralPages) {
  std::vector<PlayerRecord> many;
  for (int k = 1; k <= 60; ++k) {
    std::string surname = "Игрок" + std::string(k < 10 ? "0" : "") + std::to_string(k);
    many.push_back(Member(static_cast<std::int16_t>(k), surname.c_str(), "А", 1, 0, 4));
  }
  archive::testing::WritePlayers(dir.path(), many);
  archive::RebuildIndex(dir.path(), true);
  std::string card;
  Choose(0, 1);
  ui.Press(F1, screen::keys::F(2));  // 23 rows a page: page 3 of 3
  ui.Press(Down, Enter, Enter);      // its second line: line 48
  Snapshot(card);
  ui.Press(Esc);                                      // the card, and with it the card loop
  ui.Press(Enter);                                    // "Коррекция" again
  ui.Press(F1, screen::keys::CtrlF(10), Enter, Esc);  // back to page 1, the bar on the same row
  EndFromSubmenu();
  EXPECT_EQ(Run(), 0);
  EXPECT_THAT(card, HasSubstr("Игрок48"));
  EXPECT_EQ(state->alpha_list_line, 2) << state->alpha_list_line;
}

TEST_F(RegistryRun, TheSelectionCityFromTheChooserAndAnEmptyRowForTheWholeCountry) {
  std::string tver, country;
  Choose(0, 1);
  ui.Press(screen::keys::F2, Down, Enter);  // the chooser by name: Москва, Тверь
  ui.Then([&] { tver = ui.Row(20); });
  ui.Press(screen::keys::F2, screen::keys::End, Enter);  // the last row is empty
  ui.Then([&] { country = ui.Row(20); });
  ui.Press(Esc);
  EndFromSubmenu();
  EXPECT_EQ(Run(), 0);
  EXPECT_THAT(tver, HasSubstr("алфавитный выбор (<F1>) : Тверь"));
  EXPECT_THAT(country, HasSubstr("алфавитный выбор (<F1>) : Россия"));
  EXPECT_EQ(state->chosen_city, 0);
}

TEST_F(RegistryRun, ATypedFileNameWithADirectoryIsRefused) {
  std::string message;
  Choose(0, 2);  // "Игроки" / "Список"
  ui.Press("../x", Enter);
  Snapshot(message);
  ui.Press(" ");
  EndFromSubmenu();
  EXPECT_EQ(Run(), 0);
  EXPECT_THAT(message, HasSubstr("Недопустимое имя файла : ../x"));
  EXPECT_FALSE(std::filesystem::exists(dir.path().parent_path() / "x.abc"));
}

TEST_F(RegistryRun, MasterPointsAndRatingFiguresOnTheCardKeepTheirTotals) {
  std::string card;
  Choose(0, 1);
  ui.Press("2", Enter);                            // Андреева
  ui.Press(PgDn);                                  // field 20, the local points of the year
  ui.Press("7", screen::keys::F9, "100", Enter);   // F9: the points before the year
  ui.Press("5", Enter);                            // 21, away
  ui.Press(Enter, Enter);                          // 22 rank, 23 rating
  ui.Press("8", Enter, "20", Enter, "30", Enter);  // 24..26: three years back .. last year
  Snapshot(card);
  ui.Press(F10, Esc);
  EndFromSubmenu();
  EXPECT_EQ(Run(), 0);
  PlayerRecord p = Players()[1];
  EXPECT_EQ(p.master_points_before, 100);
  EXPECT_EQ(p.local_master_points, 7);
  EXPECT_EQ(p.away_master_points, 5);
  EXPECT_EQ(p.master_points_of_year, 12);
  EXPECT_EQ(p.master_points_total, 112);
  EXPECT_EQ(p.rating_points, (std::array<std::uint16_t, 4>{8, 20, 30, 0}));
  EXPECT_EQ(p.rating, 2 + 10 + 23);  // 0.75 * 30 = 22.5 -> 23
  EXPECT_THAT(card, HasSubstr("Мастерские баллы   112"));
  EXPECT_THAT(card, HasSubstr("Текущий рейтинг  35"));
}

TEST_F(RegistryRun, AHundredAndFirstCityIsRefusedWithAMessage) {
  std::vector<std::string> owned;
  for (int code = 0; code <= 100; ++code) owned.push_back("Город" + std::to_string(code));
  Bytes bytes;
  for (const auto& name : owned) {
    archive::CityRecordBytes b = archive::EncodeCityRecord({ToCp866(name), ""});
    bytes.insert(bytes.end(), b.begin(), b.end());
  }
  archive::RewriteFile(dir / "City.arx", bytes);
  std::string message;
  Choose(5, 1);   // "Города" / "Справочник городов"
  ui.Press(Esc);  // a new city
  Snapshot(message);
  ui.Press(" ", F10);
  EndFromSubmenu();
  EXPECT_EQ(Run(), 0);
  EXPECT_THAT(message, HasSubstr("Справочник городов полон: не более 100 городов !"));
  EXPECT_EQ(archive::ReadWholeFile(dir / "City.arx"), bytes);
}

TEST_F(RegistryRun, TheStatusListAndTheKeyHelpOfTheCard) {
  std::string help, statuses;
  Choose(0, 1);
  ui.Press("3", Enter);        // Волков, status 4, no fee
  ui.Press(screen::keys::F4);  // the key help over the city field
  Snapshot(help);
  ui.Press(" ");
  ui.Press(Enter);             // the city field, then the status field
  ui.Press(screen::keys::F3);  // the status list
  Snapshot(statuses);
  ui.Press(Down, Down, Enter);  // "2 КВАМ. Разовая лицензия"
  ui.Press(F10);
  ui.Press(Esc);
  EndFromSubmenu();
  EXPECT_EQ(Run(), 0);
  EXPECT_THAT(help, HasSubstr("Использование клавиш"));
  EXPECT_THAT(help, HasSubstr(" PgDn - Мастерские баллы/пол "));
  EXPECT_THAT(help, HasSubstr(" F7 - текст классификации"));
  EXPECT_THAT(statuses, HasSubstr("6 Мертвые души"));
  EXPECT_EQ(Players()[2].status, 2);
}

TEST_F(RegistryRun, APairEditedThroughItsCorrectionItemIsWrittenToTheArchive) {
  std::string key_line, prompt;
  std::uint8_t key_name_attr = 0;
  Choose(2, 1);  // "Пары" / "Коррекция": the archive is empty, pair 1 opens at once
  ui.Then([&] {
    key_line = ui.Row(25);
    key_name_attr = ui.Attr(1, 25);
  });
  ui.Press("1", Enter);  // player 1: Петров of Москва
  ui.Press(F2, Enter);   // player 2: the selection city becomes Москва
  ui.Press(F1, Enter);   // its players by surname: Волков first
  ui.Press(F10);         // the pair saved
  Snapshot(prompt);
  ui.Press(F10);  // the prompt left: the index follows
  EndFromSubmenu();
  EXPECT_EQ(Run(), 0);
  EXPECT_THAT(key_line, HasSubstr("F1 Список F2 Город F4 Помощь F6 Разряд F7 Имена F9/10 Выход без записи/с записью"));
  EXPECT_EQ(key_name_attr, 0x0F);  // the key names in white on black
  EXPECT_THAT(prompt, HasSubstr("Номер пары (0 - новая) 2"));
  std::vector<archive::PairRecord> records = archive::ReadPairRecords(dir.path());
  ASSERT_EQ(records.size(), 2u);
  const archive::PairRecord& pair = records[1];
  EXPECT_EQ(pair.archive_number1, 1);
  EXPECT_EQ(pair.archive_number2, 3);
  EXPECT_EQ(archive::ToUtf8(pair.name1), "И.Петров");
  EXPECT_EQ(archive::ToUtf8(pair.name2), "Д.Волков");
  EXPECT_EQ(archive::ToUtf8(pair.city), "Москва");
  EXPECT_EQ(pair.congress_number, 1);
  EXPECT_EQ(archive::ReadParticipants(dir.path()), (std::vector<archive::ParticipantEntry>{{1, 1}}));
  EXPECT_EQ(archive::ReadAlphaEntries(dir.path()).size(), 2u);
  EXPECT_EQ(state->chosen_city, 1);  // the registry's selection city, as the card's F2 sets it
}

TEST_F(RegistryRun, TheCityNameBesideATypedCodeFollowsItAsItIsTyped) {
  std::vector<std::string> fee_list, alphabetical, card;
  Choose(3, 4);  // "Разное" / "Список сдавших взносы"
  TypeCityCodes(30, 24, fee_list);
  ui.Press(Esc, Esc, Left, Left, Left);  // back to "Игроки"
  ui.Press(Enter, Down, Enter);          // "Список"
  ui.Press("moscow", Enter);
  TypeCityCodes(49, 8, alphabetical);  // the settings' city line
  ui.Press(F10, Esc);                  // the list of Москва shown
  ui.Press(Up, Enter, Enter);          // "Коррекция", player 1: the card opens on the city code
  TypeCityCodes(29, 3, card);
  ui.Press(Esc, Esc, Esc);
  EndFromSubmenu();
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(fee_list, kTypedCityNames);
  EXPECT_EQ(alphabetical, kTypedCityNames);
  EXPECT_EQ(card, kTypedCityNames);
}

TEST_F(RegistryRun, TheClassificationsSortKindTextFollowsTheTypedKind) {
  std::vector<std::string> shown;
  Choose(1, 3);            // "Классификация" / "Просмотр"
  ui.Press("new", Enter);  // no list yet: a new name
  ui.Press(PgDn);          // " Вид сортировки (1 - 7)      "
  for (const char* kind : {"3", "", "9", "5"}) {
    ui.Press(Backspace, Backspace, Backspace, kind);
    ui.Then([&] { shown.push_back(ui.Text(39, 14, 21)); });
  }
  ui.Press(Esc);
  EndFromSubmenu();
  EXPECT_EQ(Run(), 0);
  const std::string none(21, ' ');
  EXPECT_THAT(shown, testing::ElementsAre("По мастерским баллам ", none, none, "По рейтингу          "));
}

TEST_F(RegistryRun, TheCardsCityCodeStaysRightAlignedWhileItIsEdited) {
  std::vector<std::string> shown;
  auto code = [&] { ui.Then([&] { shown.push_back(ui.Text(15, 3, 4)); }); };
  Choose(0, 1);
  ui.Press(Enter);  // player 1: the card opens on the city code
  code();
  for (const char* typed : {"2", "0", "0"}) {
    ui.Press(typed);
    code();
  }
  ui.Press(Esc, Esc, Esc);
  EndFromSubmenu();
  EXPECT_EQ(Run(), 0);
  EXPECT_THAT(shown, testing::ElementsAre("  1 ", "  2 ", " 20 ", "200 "));
}

}  // namespace
}  // namespace registry
