// The real scorer run on the headless kit in a fresh directory: keys in,
// screens and files checked.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "common/archive/city_record.h"
#include "common/archive/cp866.h"
#include "common/archive/temp_dir.h"
#include "common/archive/typed_file.h"
#include "common/screen/test_ui.h"
#include "scorer/shell/shell.h"

namespace scorer {
namespace {

using screen::keys::Down;
using screen::keys::End;
using screen::keys::Enter;
using screen::keys::Esc;
using screen::keys::F10;
using screen::keys::Home;
using screen::keys::Left;
using screen::keys::Right;
using screen::keys::Up;
using testing::HasSubstr;
using Bytes = std::vector<std::uint8_t>;

class ScorerRun : public ::testing::Test {
 protected:
  ScorerRun() {
    Bytes cities;
    for (const char* name : {"Россия", "Москва", "Тверь"}) {
      auto record = archive::EncodeCityRecord({archive::ToCp866(name), ""});
      cities.insert(cities.end(), record.begin(), record.end());
    }
    archive::RewriteFile(dir / "City.arx", cities);
    archive::RewriteFile(dir / "abcpair.arx", Bytes{});
  }
  // Closes the note that there is no player archive.
  void PassPlayerArchiveNote() { ui.Press(" "); }

  int Run() {
    ProgramState state(dir.path(), nullptr, [this] { return Now(); });
    return RunScorer(ui.kit, state);
  }
  DateTime Now() {
    std::int64_t s = start_seconds + ui.Now() / 1000;
    return {2024, 3, 1 + static_cast<int>(s / 86400), static_cast<int>(s / 3600 % 24), static_cast<int>(s / 60 % 60),
            static_cast<int>(s % 60)};
  }
  std::string Screen() const { return ui.Dump(); }
  Bytes File(const std::string& name) { return archive::ReadWholeFile(dir / name); }
  // Ends the run from the bar: Esc closes the open submenu, Esc on the bar
  // ends, a key closes the running-time window.
  void PressEnd() { ui.Press(Esc, Esc, " "); }

  archive::TempDir dir;
  screen::TestUi ui;
  std::int64_t start_seconds = 10 * 3600 + 50 * 60;
};

TEST_F(ScorerRun, FirstRunCreatesAnEmptyCongressAndRefusesSessionSelection) {
  PassPlayerArchiveNote();
  std::string message;
  ui.Press(Enter);  // the menu opens on "Cессия" / "Выбор сессии"
  ui.Then([&] { message = Screen(); });
  ui.Press(" ");
  PressEnd();
  EXPECT_EQ(Run(), 0);
  EXPECT_THAT(message, HasSubstr("Не заданы параметры конгресса !")) << message;
  EXPECT_EQ(File("Congress.inf"), Bytes(6, 0));
  EXPECT_EQ(File("congrp.arx").size(), 161u);
}

TEST_F(ScorerRun, TitleScreenStatusLineAndMenuAtStart) {
  PassPlayerArchiveNote();
  std::string start;
  ui.Then([&] { start = Screen(); });
  PressEnd();
  Run();
  EXPECT_THAT(start, HasSubstr(" Работает программа \"Бридж-Турнир\""));
  EXPECT_THAT(start, HasSubstr("Выберите режим работы"));
  EXPECT_THAT(start, HasSubstr(" Обрабaтываемая сессия : Сессия не определена"));
  EXPECT_THAT(start, HasSubstr("Выбор сессии для обработки"));  // help line of the initial item
}

TEST_F(ScorerRun, EscOnTheBarEndsLikeTheExitItemWithTheRunningTime) {
  PassPlayerArchiveNote();
  std::string by_esc, by_exit;
  ui.Wait(20 * 60 * 1000);
  ui.Press(Esc, Esc);
  ui.Then([&] { by_esc = ui.Row(8) + ui.Row(9) + ui.Row(10); });
  ui.Press(" ");
  Run();
  EXPECT_THAT(by_esc, HasSubstr(" Время работы 0 час. 20 мин. 0 сек."));
  EXPECT_THAT(by_esc, HasSubstr("Нажмите любую клавишу..."));

  ui.backend.Sleep(static_cast<int>(1000 - ui.Now() % 1000));  // the second run starts at the same time
  start_seconds -= ui.Now() / 1000;
  PassPlayerArchiveNote();
  ui.Wait(20 * 60 * 1000);
  ui.Press(Esc, Left, Enter);  // "Выход "
  ui.Then([&] { by_exit = ui.Row(8) + ui.Row(9) + ui.Row(10); });
  ui.Press(" ");
  Run();
  EXPECT_EQ(by_exit, by_esc);
}

TEST_F(ScorerRun, RunningTimeAcrossMidnight) {
  PassPlayerArchiveNote();
  start_seconds = 23 * 3600 + 50 * 60;
  std::string end;
  ui.Wait(30 * 60 * 1000);
  ui.Press(Esc, Esc);
  ui.Then([&] { end = ui.Row(8); });
  ui.Press(" ");
  Run();
  EXPECT_THAT(end, HasSubstr(" Время работы 0 час. 30 мин. 0 сек."));
}

TEST_F(ScorerRun, MissingCityDirectoryStopsWithItsMessage) {
  std::filesystem::remove(dir / "City.arx");
  std::string message;
  ui.Then([&] { message = Screen(); });
  ui.Press(" ");
  EXPECT_EQ(Run(), kMissingCityDirectoryExit);
  EXPECT_THAT(message, HasSubstr("В каталоге отсутствует файл City.arx !"));
  EXPECT_FALSE(std::filesystem::exists(dir / "Congress.inf"));
}

// "Конгресс" / "Параметры конгресса" from the start position.
void OpenCongressDialog(screen::TestUi& ui) { ui.Press(Right, Home, Down, Down, Enter); }



TEST_F(ScorerRun, CongressOfFourSessionsGivesFourRowsAndMethodTwoWrites255) {
  PassPlayerArchiveNote();
  std::string dialog, list;
  OpenCongressDialog(ui);
  ui.Then([&] { dialog = Screen(); });
  ui.Press("2", Enter, "1", Enter, "1", Enter, "2", Enter, "Кубок", F10);
  ui.Press(Down, Down, Down, Enter);  // "Выбор сессии" of the same submenu
  std::vector<std::uint8_t> corners;
  ui.Then([&] {
    list = Screen();
    corners = {ui.CharAt(21, 13), ui.CharAt(60, 13), ui.CharAt(21, 18), ui.CharAt(60, 18)};
  });
  ui.Press(Down, Down, Enter);
  std::string status;
  ui.Then([&] { status = ui.Row(23); });
  PressEnd();
  Run();
  EXPECT_THAT(dialog, HasSubstr("Введите параметры конгресса"));
  EXPECT_THAT(dialog, HasSubstr("Способ подсчета (1 - Max, 2 - IMP) "));
  EXPECT_THAT(list, HasSubstr("    Введите обрабатываемую сессию    "));
  for (const char* row : {"  Предварительная cессия 1", "  Предварительная cессия 2", "  Финальная cессия 1",
                          "  Утешительная cессия 1"})
    EXPECT_THAT(list, HasSubstr(row));
  // The window of four rows hangs from the title line by its joints.
  EXPECT_EQ(corners, (std::vector<std::uint8_t>{0xCC, 0xB9, 0xC8, 0xBC}));
  EXPECT_THAT(status, HasSubstr(" Обрабaтываемая сессия :  Финальная cессия 1"));
  EXPECT_EQ(File("Congress.inf"), (Bytes{2, 0, 1, 0, 1, 0}));
  Bytes archive = File("congrp.arx");
  ASSERT_EQ(archive.size(), 161u);
  EXPECT_EQ(archive[0], 255);
  EXPECT_EQ(archive[1], 5);
  EXPECT_EQ(std::string(archive.begin() + 2, archive.begin() + 7), archive::ToCp866("Кубок"));
}

TEST_F(ScorerRun, EscInTheDialogLeavesEverythingAsItWas) {
  PassPlayerArchiveNote();
  archive::RewriteFile(dir / "Congress.inf", Bytes{1, 0, 0, 0, 0, 0, 9, 0});
  OpenCongressDialog(ui);
  ui.Press("5", Enter, Esc);
  ui.Press(Down, Down, Down, Enter);
  std::string list;
  ui.Then([&] { list = Screen(); });
  ui.Press(Esc);
  PressEnd();
  Run();
  EXPECT_THAT(list, HasSubstr("  cессия 1"));
  EXPECT_THAT(list, testing::Not(HasSubstr("cессия 2")));
  EXPECT_EQ(File("Congress.inf"), (Bytes{1, 0, 0, 0, 0, 0, 9, 0}));
}

TEST_F(ScorerRun, MoreThanNineSessionsAreRefused) {
  PassPlayerArchiveNote();
  std::string message;
  OpenCongressDialog(ui);
  ui.Press("8", Enter, "8", F10);
  ui.Then([&] { message = Screen(); });
  ui.Press(" ", Esc);
  PressEnd();
  Run();
  EXPECT_THAT(message, HasSubstr("В конгрессе может быть не больше 9 сессий !"));
  EXPECT_EQ(File("Congress.inf"), Bytes(6, 0));
}

TEST_F(ScorerRun, LinesPerSheetGoToThePrinterFile) {
  PassPlayerArchiveNote();
  // "Принтер" / "Плотность", then "Принтер" / "Текст" / "17 букв на дюйм".
  ui.Press(Right, Right, Right, Right, Right, Up, Enter, "110", Enter);
  ui.Press(Home, Down, Down, Enter, End, Enter);
  ui.Press(Esc);
  PressEnd();
  Run();
  EXPECT_EQ(File("Printer.prn"), (Bytes{27, '+', 36, 27, 'p', 0, 15}));
}

TEST_F(ScorerRun, PrinterItemsAreRefusedWhenThePrinterIsNotReady) {
  PassPlayerArchiveNote();
  std::string line = "device " + (dir / "no-printer").string() + "\n";
  archive::RewriteFile(dir / "Printer.def", Bytes(line.begin(), line.end()));
  std::string message;
  ui.Press(Right, Right, Right, Right, Right, Up, Enter);
  ui.Then([&] { message = Screen(); });
  ui.Press(" ");
  PressEnd();
  Run();
  EXPECT_THAT(message, HasSubstr("   Принтер не готов !   "));
  EXPECT_FALSE(std::filesystem::exists(dir / "no-printer"));
}

}  // namespace
}  // namespace scorer
