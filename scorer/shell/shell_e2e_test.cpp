// The real scorer run on the headless kit in a fresh directory: keys in,
// screens and files checked.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "common/archive/cp866.h"
#include "common/archive/file_names.h"
#include "common/archive/pair_record.h"
#include "common/archive/pair_test_support.h"
#include "common/archive/real48.h"
#include "common/archive/temp_dir.h"
#include "common/archive/text_file.h"
#include "common/archive/typed_file.h"
#include "common/screen/test_ui.h"
#include "scorer/reports/output_settings.h"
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

// The keys of a test are scripted before Run is called. Run then plays them to the end, and each
// Then callback looks at the screen at its place among the keys. A test may script and run several
// times; the directory and the kit carry over, the program state does not.
class ScorerRun : public ::testing::Test {
 protected:
  // City.arx has to exist, since start-up stops without it; the test of that stop removes it
  // again.
  ScorerRun() {
    archive::testing::WriteCities(dir.path(), {"Россия", "Москва", "Тверь"});
    archive::RewriteFile(dir / "abcpair.arx", Bytes{});
  }
  // Closes the note that there is no player archive.
  void PassPlayerArchiveNote() { ui.Press(" "); }

  // Each run gets a new ProgramState, so whatever a second run still knows has come from the
  // files. The state stays after the run for tests that read its settings.
  int Run() {
    state = std::make_unique<ProgramState>(dir.path(), nullptr, [this] { return Now(); });
    return RunScorer(ui.kit, *state);
  }
  // The clock adds the kit's simulated milliseconds to the start time, so Wait moves it without
  // real waiting. The day is carried: 23:50 plus 30 minutes is 87600 seconds, which gives day 2 at
  // 0:20:00.
  DateTime Now() {
    std::int64_t s = start_seconds + ui.Now() / 1000;
    return {2024,
            3,
            1 + static_cast<int>(s / 86400),
            static_cast<int>(s / 3600 % 24),
            static_cast<int>(s / 60 % 60),
            static_cast<int>(s % 60)};
  }
  std::string Screen() const { return ui.Dump(); }
  Bytes File(const std::string& name) { return archive::ReadWholeFile(dir / name); }
  // Ends the run from the bar: Esc closes the open submenu, Esc on the bar
  // ends, a key closes the running-time window.
  void PressEnd() { ui.Press(Esc, Esc, " "); }

  // A CP866 text file with CR LF from UTF-8 lines.
  void WriteText(const std::string& name, const std::vector<std::string>& lines) {
    archive::TextFileWriter writer(dir / name);
    for (const auto& line : lines) writer.Line(archive::ToCp866(line));
    writer.Commit();
  }
  std::string FileText(const std::string& name) {
    Bytes bytes = File(name);
    return std::string(bytes.begin(), bytes.end());
  }

  archive::TempDir dir;
  screen::TestUi ui;
  // The runs start at 10:50, the time that the date line of the output settings shows.
  std::int64_t start_seconds = 10 * 3600 + 50 * 60;
  // Declared last, so it is destroyed first: its clock reads ui and start_seconds of this fixture.
  std::unique_ptr<ProgramState> state;  // of the last run
};

// Numbered lines "<stem> 001" ... of a text file.
std::vector<std::string> Numbered(const std::string& stem, int count) {
  std::vector<std::string> lines;
  for (int i = 1; i <= count; ++i) {
    std::string number = std::to_string(i);
    // Pads to three digits, 7 becoming "007". The min keeps the unsigned subtraction from going
    // below zero for numbers of four digits.
    lines.push_back(stem + " " + std::string(3 - std::min<std::size_t>(3, number.size()), '0') + number);
  }
  return lines;
}

// The printer's bytes for lines (UTF-8) cut to 80 characters, copies times.
std::string Printed(const std::vector<std::string>& lines, int copies) {
  std::string one;
  // The cut comes after the conversion to CP866, where one byte is one character; in UTF-8 a
  // Cyrillic letter takes two bytes and the line would be cut too early.
  for (const auto& line : lines) one += archive::ToCp866(line).substr(0, 80) + "\r\n";
  std::string all;
  for (int i = 0; i < copies; ++i) all += one;
  return all;
}

// Selecting a session in a fresh directory gives the message instead of a list, as no sessions are
// defined yet. Start-up alone must leave both files behind.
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
  // The length of one record: an archive without pairs consists of record 0 alone.
  EXPECT_EQ(File("congrp.arx").size(), 161u);
}

TEST_F(ScorerRun, TitleScreenStatusLineAndMenuAtStart) {
  PassPlayerArchiveNote();
  std::string start;
  // No menu key has been pressed yet, so this is the screen as start-up leaves it, with the title,
  // the status line and the open menu together.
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
  // The wait is simulated, so the twenty minutes pass at once and give an exact running time.
  ui.Wait(20 * 60 * 1000);
  ui.Press(Esc, Esc);
  ui.Then([&] { by_esc = ui.Row(8) + ui.Row(9) + ui.Row(10); });
  ui.Press(" ");
  Run();
  EXPECT_THAT(by_esc, HasSubstr(" Время работы 0 час. 20 мин. 0 сек."));
  EXPECT_THAT(by_esc, HasSubstr("Нажмите любую клавишу..."));

  // Sleeps to the next whole second, for example 650 ms at 1200350. Taking the seconds passed so
  // far off the start time then puts the clock back to 10:50:00, and the two running times can be
  // compared as text.
  ui.backend.Sleep(static_cast<int>(1000 - ui.Now() % 1000));  // the second run starts at the same time
  start_seconds -= ui.Now() / 1000;
  PassPlayerArchiveNote();
  ui.Wait(20 * 60 * 1000);
  // Esc closes the submenu that is open at the start; from there Left reaches the exit item, which
  // runs on Enter.
  ui.Press(Esc, Left, Enter);  // "Выход "
  ui.Then([&] { by_exit = ui.Row(8) + ui.Row(9) + ui.Row(10); });
  ui.Press(" ");
  Run();
  EXPECT_EQ(by_exit, by_esc);
}

// The time of day at the end, 0:20, is smaller than at the start, 23:50, so the difference comes
// out right only if the date is counted too.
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

// The one key closes the message and nothing else is asked for: the run stops before the title
// screen and the menu. Congress.inf is absent because the step that creates it is never reached.
TEST_F(ScorerRun, MissingCityDirectoryStopsWithItsMessage) {
  std::filesystem::remove(dir / "City.arx");
  std::string message;
  ui.Then([&] { message = Screen(); });
  ui.Press(" ");
  EXPECT_EQ(Run(), kMissingCityDirectoryExit);
  EXPECT_THAT(message, HasSubstr("В каталоге отсутствует файл City.arx !"));
  EXPECT_FALSE(std::filesystem::exists(dir / "Congress.inf"));
}

TEST_F(ScorerRun, TournamentRankSetsTheKindOfTheTournament) {
  PassPlayerArchiveNote();
  std::vector<std::string> list;
  // Home puts the submenu on its first item, so the count of Down keys does not depend on where it
  // opened.
  ui.Press(Right, Right, Right, Right, Home, Down, Down, Enter);  // "Разное" / "Ранг турнира"
  ui.Then([&] {
    for (int row = 8; row <= 9; ++row) list.push_back(ui.Text(31, row, 18));
  });
  // The list is read and left without a choice; PressEnd then has the submenu and the bar to
  // close.
  ui.Press(Esc);
  PressEnd();
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(list, (std::vector<std::string>{" Обычный турнир   ", " Локальный турнир "}));
}

// "Конгресс" / "Параметры конгресса" from the start position.
void OpenCongressDialog(screen::TestUi& ui) { ui.Press(Right, Home, Down, Down, Enter); }

// The dialog takes three session counts, then the method, then the title. The test follows them
// into the session list, the status line and both files.
TEST_F(ScorerRun, CongressOfFourSessionsGivesFourRowsAndMethodTwoWrites255) {
  PassPlayerArchiveNote();
  std::string dialog, list;
  OpenCongressDialog(ui);
  ui.Then([&] { dialog = Screen(); });
  // Two preliminary sessions, one final and one consolation session, method 2 and the title; F10
  // accepts the dialog from its last field.
  ui.Press("2", Enter, "1", Enter, "1", Enter, "2", Enter, "Кубок", F10);
  ui.Press(Down, Down, Down, Enter);  // "Выбор сессии" of the same submenu
  std::vector<std::uint8_t> corners;
  ui.Then([&] {
    list = Screen();
    // Four session rows lie between rows 13 and 18. The upper pair of characters are side joints
    // and the lower pair plain corners.
    corners = {ui.CharAt(21, 13), ui.CharAt(60, 13), ui.CharAt(21, 18), ui.CharAt(60, 18)};
  });
  // From the first row two steps down lead to the third, the final session; the status line must
  // name it afterwards.
  ui.Press(Down, Down, Enter);
  std::string status;
  ui.Then([&] { status = ui.Row(23); });
  PressEnd();
  Run();
  EXPECT_THAT(dialog, HasSubstr("Введите параметры конгресса"));
  EXPECT_THAT(dialog, HasSubstr("Способ подсчета (1 - Max, 2 - IMP) "));
  EXPECT_THAT(list, HasSubstr("    Введите обрабатываемую сессию    "));
  for (const char* row :
       {"  Предварительная cессия 1", "  Предварительная cессия 2", "  Финальная cессия 1", "  Утешительная cессия 1"})
    EXPECT_THAT(list, HasSubstr(row));
  // The window of four rows hangs from the title line by its joints.
  EXPECT_EQ(corners, (std::vector<std::uint8_t>{0xCC, 0xB9, 0xC8, 0xBC}));
  EXPECT_THAT(status, HasSubstr(" Обрабaтываемая сессия :  Финальная cессия 1"));
  // The three counts as 16-bit numbers with the low byte first: 2, 1 and 1.
  EXPECT_EQ(File("Congress.inf"), (Bytes{2, 0, 1, 0, 1, 0}));
  Bytes archive = File("congrp.arx");
  // An assertion that ends the test, since the lines below index into the record.
  ASSERT_EQ(archive.size(), 161u);
  EXPECT_EQ(archive[0], 255);
  // The title is stored with its length in front: 5, then the five CP866 letters in bytes 2 to 6.
  EXPECT_EQ(archive[1], 5);
  EXPECT_EQ(std::string(archive.begin() + 2, archive.begin() + 7), archive::ToCp866("Кубок"));
}

// The 5 is typed and even confirmed with Enter before Esc, so the dialog must hold its values back
// until it is accepted.
TEST_F(ScorerRun, EscInTheDialogLeavesEverythingAsItWas) {
  PassPlayerArchiveNote();
  // The file has two bytes more than the three counts need. They show that it is left alone: a
  // rewrite from the counts would lose them.
  archive::RewriteFile(dir / "Congress.inf", Bytes{1, 0, 0, 0, 0, 0, 9, 0});
  OpenCongressDialog(ui);
  ui.Press("5", Enter, Esc);
  ui.Press(Down, Down, Down, Enter);
  std::string list;
  ui.Then([&] { list = Screen(); });
  ui.Press(Esc);
  PressEnd();
  Run();
  // A single session is listed without its kind. The two spaces in front matter, for a name with a
  // kind has only one space before this word.
  EXPECT_THAT(list, HasSubstr("  cессия 1"));
  EXPECT_THAT(list, testing::Not(HasSubstr("cессия 2")));
  EXPECT_EQ(File("Congress.inf"), (Bytes{1, 0, 0, 0, 0, 0, 9, 0}));
}

TEST_F(ScorerRun, MoreThanNineSessionsAreRefused) {
  PassPlayerArchiveNote();
  std::string message;
  OpenCongressDialog(ui);
  // Each 8 is allowed by itself; it is the sum, 16, that is refused. The message is closed with a
  // space and the dialog is left with Esc.
  ui.Press("8", Enter, "8", F10);
  ui.Then([&] { message = Screen(); });
  ui.Press(" ", Esc);
  PressEnd();
  Run();
  EXPECT_THAT(message, HasSubstr("В конгрессе может быть не больше 9 сессий !"));
  // Still the six zero bytes that start-up wrote, so the refused counts did not reach the file.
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
  // The bytes of both items, in the order they were chosen: the second item adds to the printer
  // file and does not start it anew.
  EXPECT_EQ(File("Printer.prn"), (Bytes{27, '+', 36, 27, 'p', 0, 15}));
}

TEST_F(ScorerRun, PrinterItemsAreRefusedWhenThePrinterIsNotReady) {
  PassPlayerArchiveNote();
  // The definition names a device file that does not exist, which makes the printer not ready.
  std::string line = "device " + (dir / "no-printer").string() + "\n";
  archive::RewriteFile(dir / "Printer.def", Bytes(line.begin(), line.end()));
  std::string message;
  ui.Press(Right, Right, Right, Right, Right, Up, Enter);
  ui.Then([&] { message = Screen(); });
  ui.Press(" ");
  PressEnd();
  Run();
  EXPECT_THAT(message, HasSubstr("   Принтер не готов !   "));
  // The refusal must come before anything is sent: opening the device for writing would have
  // created the file.
  EXPECT_FALSE(std::filesystem::exists(dir / "no-printer"));
}

// --- the pair archive items ---------------------------------------------

TEST_F(ScorerRun, ClearingTheSessionDataEndsWithItsSoundEvenWithSoundEffectsOff) {
  // A pair with a result, a place and a session count, so that there is something to clear, and a
  // name that has to survive.
  archive::PairRecord pair = archive::FreshPairRecord(1);
  pair.name1 = archive::ToCp866("К.Рябова");
  pair.results[0] = 5.0L;
  pair.places[0] = 3;
  pair.sessions_played = 1;
  Bytes archive_bytes;
  // Record 0 goes in front of the pairs, so pair 1 starts at byte 161.
  for (const auto& record : {archive::EncodePairRecord(archive::FreshPairRecord(0)), archive::EncodePairRecord(pair)})
    archive_bytes.insert(archive_bytes.end(), record.begin(), record.end());
  archive::RewriteFile(dir / "congrp.arx", archive_bytes);
  PassPlayerArchiveNote();
  bool pulses = false;
  std::string question;
  ui.Press(Right, Right, Right, Right, Right, Right, Down, Down, Enter);  // "Имена" / "Обнуление данных "
  ui.Then([&] { question = ui.Text(11, 21, 59); });
  ui.Press("Y");
  // Looked at right after the confirmation and before the keys that end the run, so the pulses
  // belong to this item.
  ui.Then([&] { pulses = !ui.speaker.pulses().empty(); });
  PressEnd();
  Run();
  // The expected record is the one written before with its sessions cleared; comparing whole
  // records also shows that the name is unchanged.
  pair.ClearSessions();
  Bytes after = File("congrp.arx");
  ASSERT_EQ(after.size(), 2 * 161u);
  EXPECT_EQ(archive::DecodePairRecord(std::span(after).subspan(161)), pair);
  EXPECT_TRUE(pulses);
  // The window has two text rows and both are taken, so the question stands behind the second
  // line, with N offered.
  EXPECT_EQ(question, " Если Вы действительно хотите этого, подтвердите (Y/N) ? N ");
}

// --- the instruction viewer ---------------------------------------------

TEST_F(ScorerRun, InstructionsPageBySixteenLinesUpToPageTwentySeven) {
  PassPlayerArchiveNote();
  WriteText("readme.028", Numbered("Строка", 40));
  // The first and last text row of the page (window rows 1 and 16) and the hint.
  std::vector<std::string> seen;
  auto look = [&] { seen.push_back(ui.Text(11, 7, 10) + "|" + ui.Text(11, 22, 10)); };
  std::string hint, menu_before, menu_after;
  ui.Press(Esc, Left, Left);  // "Инструкция", left of "Выход "
  ui.Then([&] { menu_before = Screen(); });
  ui.Press(Enter);
  ui.Then([&] {
    look();
    hint = ui.Text(12, 23, 48);
  });
  // Seven keys after the first look give the eight entries expected below. Besides the plain steps
  // they try PgDn on the last page and PgUp on the first, where the page must not change.
  for (screen::Key key : {screen::keys::PgDn, screen::keys::PgDn, screen::keys::CtrlPgDn, screen::keys::PgDn,
                          screen::keys::PgUp, screen::keys::CtrlPgUp, screen::keys::PgUp}) {
    ui.Press(key);
    ui.Then(look);
  }
  ui.Press(Esc);
  ui.Then([&] { menu_after = Screen(); });
  // One Esc is enough here, because the submenu was closed on the way to this item and only the
  // bar is left.
  ui.Press(Esc, " ");
  Run();
  const std::string empty(10, ' ');
  EXPECT_EQ(seen, (std::vector<std::string>{"Строка 001|Строка 016", "Строка 017|Строка 032",
                                            "Строка 033|" + empty,  // 8 lines on page 3
                                            empty + "|" + empty,    // page 27, past the end of the file
                                            empty + "|" + empty,    // PgDn on page 27 stays there
                                            empty + "|" + empty,    // page 26
                                            "Строка 001|Строка 016", "Строка 001|Строка 016"}));
  EXPECT_EQ(hint, "PgUp/PgDn - страница вперед/назад, <ESC> - выход");
  // The viewer covered the menu, and the menu has to come back character for character.
  EXPECT_EQ(menu_after, menu_before);
}

// No readme.028 is written. No key is scripted for the message, so it has to go by itself; the
// difference of the two times shows how long it stood.
TEST_F(ScorerRun, MissingInstructionsAreReportedForThreeSeconds) {
  PassPlayerArchiveNote();
  std::int64_t before = 0, after = 0;
  std::string menu_before, menu_after;
  ui.Press(Esc, Left, Left);
  ui.Then([&] {
    before = ui.Now();
    menu_before = Screen();
  });
  ui.Press(Enter);
  ui.Then([&] {
    after = ui.Now();
    menu_after = Screen();
  });
  ui.Press(Esc, " ");
  Run();
  EXPECT_GE(after - before, 3000);
  EXPECT_EQ(menu_after, menu_before);
}

// --- the result-file viewer -------------------------------------------------

// "Печать" / item (1-based) of its submenu.
void OpenPrintItem(screen::TestUi& ui, int item) {
  ui.Press(Right, Right, Right, Home);
  for (int i = 1; i < item; ++i) ui.Press(Down);
}

constexpr std::string_view kPagingHint = " PgDn/PgUp - листание, <F5> - печать файла, <ESC> - конец просмотра";

TEST_F(ScorerRun, ResultFileOfTwentyThreeLinesHasTwoPagesAndPrintsInCopies) {
  PassPlayerArchiveNote();
  auto lines = Numbered("Итог", 23);
  // Longer than the screen and the printed line are wide: both must end after 80 characters.
  lines[4] = std::string(40, '=') + std::string(45, '-');  // 85 characters
  WriteText("Sess001.trn", lines);
  WriteText("Other.lst", {"not a result"});
  std::string chooser, page1, page2, hint, long_line, after_pgdn;
  OpenPrintItem(ui, 1);  // "Итоги cессии": the files of "*.trn"
  ui.Press(Enter);
  ui.Then([&] { chooser = Screen(); });
  ui.Press(Enter, Enter);  // the only file, then OK
  ui.Then([&] {
    page1 = ui.Text(1, 1, 8) + "|" + ui.Text(1, 22, 8);
    // The hint's length is taken in CP866, where it equals the number of screen columns.
    hint = ui.Text(7, 23, static_cast<int>(archive::ToCp866(kPagingHint).size()));
    long_line = ui.Text(1, 5, 80);
  });
  ui.Press(screen::keys::PgDn);
  ui.Then([&] { page2 = ui.Text(1, 1, 8) + "|" + ui.Text(1, 2, 8); });
  // One PgDn more than there are pages; the second page has to stay.
  ui.Press(screen::keys::PgDn);
  ui.Then([&] { after_pgdn = ui.Text(1, 1, 8) + "|" + ui.Text(1, 2, 8); });
  ui.Press(screen::keys::F5, "2", Enter);  // two copies into "Printer.prn": nothing to switch on
  ui.Wait(1000);                           // no key while printing
  // The viewer is gone once F5 has been dealt with, so two Esc close the submenu and the bar. The
  // tests that do not print need a third.
  ui.Press(Esc, Esc, " ");
  Run();
  EXPECT_THAT(chooser, HasSubstr("Выберите файл или нажмите <ESC> для создания нового"));
  EXPECT_THAT(chooser, HasSubstr("Sess001.trn"));
  EXPECT_THAT(chooser, testing::Not(HasSubstr("Other.lst")));
  EXPECT_EQ(page1, "Итог 001|Итог 022");
  EXPECT_EQ(hint, kPagingHint);
  EXPECT_EQ(long_line, lines[4].substr(0, 80));
  EXPECT_EQ(page2, "Итог 023|" + std::string(8, ' '));
  EXPECT_EQ(after_pgdn, page2);
  EXPECT_EQ(FileText("Printer.prn"), Printed(lines, 2));
}

// A results line of 80 columns (cities, penalties, the master points at its
// end) shows whole; a wider one is seen with Right and Left, ten columns a
// key, its end stopping at the right edge.
TEST_F(ScorerRun, ResultViewerShowsEightyColumnsAndShiftsWiderLines) {
  // The widest line has 95 characters, so the largest shift is 15. The keys lead from 0 to 10, to
  // 15 instead of 20, back to 5, and to 0 instead of below it.
  PassPlayerArchiveNote();
  const std::string heading = std::string(76, ' ') + "  Mб";
  const std::string eighty = std::string(78, '-') + "13";
  const std::string wide = std::string(80, '=') + "123456789012345";  // 95 characters
  WriteText("Sess001.trn", {heading, eighty, wide});
  std::vector<std::string> shown;  // rows 1..3 and 24 after each key
  auto look = [&] {
    // Each look adds two entries: the even ones hold the three text rows, the odd ones the hint in
    // row 24.
    shown.push_back(ui.Text(1, 1, 80) + "|" + ui.Text(1, 2, 80) + "|" + ui.Text(1, 3, 80));
    shown.push_back(ui.Row(24));
  };
  OpenPrintItem(ui, 1);
  ui.Press(Enter, Enter, Enter);
  ui.Then(look);
  ui.Press(Right);
  ui.Then(look);
  ui.Press(Right);
  ui.Then(look);
  ui.Press(Left);
  ui.Then(look);
  ui.Press(Left, Left);
  ui.Then(look);
  ui.Press(Esc, Esc, Esc, " ");
  Run();
  ASSERT_EQ(shown.size(), 10u);
  // The screen's three rows as the lines shifted by the columns given.
  auto rows = [&](std::size_t shift) {
    std::string out;
    for (const std::string& line : {heading, eighty, wide}) {
      // Padding by 95 blanks lets even a shifted short line fill 80 columns. The cut is made in
      // CP866 so that it counts columns, and the result goes back to UTF-8 for the comparison.
      std::string cells = archive::ToCp866(line) + std::string(95, ' ');
      out += (out.empty() ? "" : "|") + archive::ToUtf8(cells.substr(shift, 80));
    }
    return out;
  };
  EXPECT_EQ(shown[0], rows(0));
  EXPECT_THAT(shown[1], HasSubstr("← → - сдвиг строк влево/вправо"));
  EXPECT_EQ(shown[2], rows(10));
  EXPECT_EQ(shown[4], rows(15));  // the end of the widest line at the edge
  EXPECT_EQ(shown[6], rows(5));
  EXPECT_EQ(shown[8], shown[0]);
}

// Covers both ways to a missing file: a pattern without a match, where a name is typed, and an
// item with a fixed name.
TEST_F(ScorerRun, AResultFileThatIsNotThereIsReported) {
  struct Case {
    int item;
    const char* keys;     // typed after the item opens
    const char* message;  // the window's text row
  };
  const Case cases[] = {
      {1, "nosuch.trn", " ║ Файл nosuch.trn не найден ║ "},  // "*.trn": nothing to pick, a name asked for
      {3, "", "║ Файл Abcpairs.lst не найден ║"},            // a list not written yet
  };
  for (const Case& c : cases) {
    PassPlayerArchiveNote();
    std::string shown;
    OpenPrintItem(ui, c.item);
    ui.Press(Enter);
    // With no keys in the case nothing is asked, and an extra Enter would already close the
    // message.
    if (*c.keys != 0) ui.Press(c.keys, Enter);
    ui.Then([&] { shown = ui.Row(14); });
    ui.Press(" ", Esc, Esc, " ");
    Run();
    EXPECT_THAT(shown, HasSubstr(c.message)) << c.item;
    // No key may be left over, for it would be played into the next case and shift everything
    // after it.
    EXPECT_TRUE(ui.backend.ScriptDone());
  }
}

// Exactly one full page, the limit case: 22 lines must not offer a second page, and the paging
// keys must change nothing.
TEST_F(ScorerRun, ResultFileOfTwentyTwoLinesIsOnePageWithoutThePagingHint) {
  PassPlayerArchiveNote();
  WriteText("abcpairs.lst", Numbered("Пара", 22));
  std::string shown, after_keys, hint;
  OpenPrintItem(ui, 3);  // "Алфавитный список": "Abcpairs.lst", found whatever its case
  ui.Press(Enter);
  ui.Then([&] {
    shown = Screen();
    hint = ui.Row(23);
  });
  ui.Press(screen::keys::PgDn, screen::keys::PgUp);
  ui.Then([&] { after_keys = Screen(); });
  ui.Press(Esc, Esc, Esc, " ");
  Run();
  EXPECT_THAT(shown, HasSubstr("Пара 022"));
  EXPECT_THAT(hint, testing::StartsWith("      <F5> - печать файла, <ESC> - конец просмотра"));
  EXPECT_EQ(after_keys, shown);
  EXPECT_FALSE(std::filesystem::exists(dir / "Printer.prn"));
}

TEST_F(ScorerRun, LongResultFileShowsTwoHundredFortyTwoLinesAndPrintsThemAll) {
  PassPlayerArchiveNote();
  auto lines = Numbered("Пара", 250);
  WriteText("PairSort.lst", lines);
  std::string last_page;
  OpenPrintItem(ui, 4);  // "Cписок по линиям"
  ui.Press(Enter);
  // Ten steps reach page 11; the two left over show that it is the last.
  for (int i = 0; i < 12; ++i) ui.Press(screen::keys::PgDn);
  ui.Then([&] { last_page = ui.Text(1, 1, 8) + "|" + ui.Text(1, 22, 8); });
  ui.Press(screen::keys::F5, Enter);  // one copy is proposed
  ui.Wait(1000);
  ui.Press(Esc, Esc, " ");
  Run();
  EXPECT_EQ(last_page, "Пара 221|Пара 242");
  EXPECT_EQ(FileText("Printer.prn"), Printed(lines, 1));
}

// Each case gives up at a different point of the printing dialogue. The file must not even be
// created, since an empty one would already count as output.
TEST_F(ScorerRun, NothingIsPrintedForNoCopiesEscOrAPrinterLeftOff) {
  struct Case {
    const char* what;
    std::function<void(screen::TestUi&)> keys;
  };
  const Case cases[] = {
      {"0 copies", [](screen::TestUi& ui) { ui.Press("0", Enter); }},
      {"Esc in the copies", [](screen::TestUi& ui) { ui.Press("3", Esc); }},
      {"Esc before the first line", [](screen::TestUi& ui) { ui.Press("1", Enter, Esc); }},
  };
  WriteText("abcpairs.lst", Numbered("Пара", 5));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PassPlayerArchiveNote();
    OpenPrintItem(ui, 3);
    ui.Press(Enter, screen::keys::F5);
    c.keys(ui);
    // Leaves time in which a print that had wrongly begun would write its file.
    ui.Wait(1000);
    ui.Press(Esc, Esc, " ");
    Run();
    EXPECT_TRUE(ui.backend.ScriptDone());
    EXPECT_FALSE(std::filesystem::exists(dir / "Printer.prn")) << FileText("Printer.prn");
  }
}

// A printer on a device is switched on by hand: the viewer asks for it, and
// Esc there prints nothing; a printer file is written without a question.
TEST_F(ScorerRun, OnlyADevicePrinterAsksToBeSwitchedOn) {
  // An empty ordinary file plays the device. It must exist, for a device that is not there counts
  // as not ready.
  archive::RewriteFile(dir / "lp0", Bytes{});
  WriteText("Printer.def", {"device " + (dir / "lp0").string()});
  WriteText("abcpairs.lst", Numbered("Пара", 2));
  // Esc is tried first, while the file is still empty; after a real print its bytes would remain
  // and hide a wrong result.
  for (bool switched_on : {false, true}) {
    SCOPED_TRACE(switched_on);
    std::string question;
    PassPlayerArchiveNote();
    OpenPrintItem(ui, 3);
    ui.Press(Enter, screen::keys::F5, Enter);
    ui.Then([&] { question = ui.Dump(); });
    // Any key but Esc would do for a printer that has been switched on; the test uses a space.
    ui.Press(switched_on ? screen::Char(' ') : Esc);
    ui.Wait(4000);
    ui.Press(Esc, Esc, " ");
    Run();
    EXPECT_TRUE(ui.backend.ScriptDone());
    EXPECT_THAT(question, HasSubstr("Включите принтер"));
    EXPECT_EQ(FileText("lp0").empty(), !switched_on);
  }
  EXPECT_FALSE(std::filesystem::exists(dir / "Printer.prn"));
}

// --- output settings, menu delay ------------------------------------------

// "Разное" / item (1-based).
void OpenVariousItem(screen::TestUi& ui, int item) {
  ui.Press(Right, Right, Right, Right, Home);
  for (int i = 1; i < item; ++i) ui.Press(Down);
  ui.Press(Enter);
}

TEST_F(ScorerRun, OutputSettingsScreenChangesTheSettingsOfTheRun) {
  PassPlayerArchiveNote();
  // Stored before the run. The new archive has no title of its own, so this one must appear in the
  // title field.
  WriteDefaultTitle(dir.path(), archive::ToCp866("г. Тверь"));
  std::vector<std::string> rows;
  std::uint8_t item7_attr = 0;
  bool menu_sounds = false;
  OpenVariousItem(ui, 1);
  ui.Then([&] {
    // Rows 8 to 18 go into rows[0] to rows[10], so item 7 in row 16 is rows[8].
    for (int row = 8; row <= 18; ++row) rows.push_back(ui.Row(row));
    item7_attr = ui.Attr(3, 16);
  });
  // PgUp goes from item 7, where the screen opens, to the first item; after that each Enter moves
  // on by one.
  ui.Press(screen::keys::PgUp, "Y", Enter);  // sound on
  ui.Press("N", Enter);                      // no cities
  ui.Press(Enter);                           // the date stays
  ui.Press("Кубок города", Enter);           // the title
  ui.Press("Y", Enter, Enter, Enter);        // penalties; ranks stay N; Enter on item 7 ends
  // Clears what was heard up to here, so that a sound found after Right can only come from the
  // menu.
  ui.Then([&] { ui.speaker.Clear(); });
  ui.Press(Right);
  ui.Then([&] { menu_sounds = !ui.speaker.sounds().empty(); });
  ui.Press(Esc, Esc, " ");
  Run();
  ASSERT_EQ(rows.size(), 11u);
  EXPECT_THAT(rows[0], HasSubstr("Измените параметры. На вопрoсы отвечать только Y или N"));
  EXPECT_THAT(rows[2], HasSubstr(" Звуковые эффекты ? N"));
  EXPECT_THAT(rows[3], HasSubstr(" Вывод городов на печать ? Y"));
  EXPECT_THAT(rows[4], HasSubstr(" Дата турнира Результаты на 10:50  1 марта 2024 г."));
  EXPECT_THAT(rows[5], HasSubstr(" Заголовок г. Тверь"));  // the installation's title
  EXPECT_THAT(rows[6], HasSubstr(" Вывод на печать штрафов ? N"));
  EXPECT_THAT(rows[7], HasSubstr(" Вывод на печать разрядов ? N"));
  EXPECT_THAT(rows[8], HasSubstr(" <F10> - конец настройки"));
  EXPECT_THAT(rows[10], HasSubstr("Клавиши  ↓ ↑ PgUp, PgDn - выбор"));
  EXPECT_EQ(item7_attr, screen::MakeAttr(1, 15));  // the screen opens on item 7, highlighted
  const OutputSettings& out = state->output;
  EXPECT_TRUE(out.sound_on);
  EXPECT_FALSE(out.print_cities);
  EXPECT_TRUE(out.print_penalties);
  EXPECT_FALSE(out.print_ranks);
  EXPECT_EQ(out.current_title, archive::ToCp866("Кубок города"));
  EXPECT_EQ(out.date_line, archive::ToCp866("Результаты на 10:50  1 марта 2024 г."));
  EXPECT_TRUE(menu_sounds);  // the menu makes its sounds from now on
}

// Row 25 shows the help of the item the rebuilt menu opens on, and the opening time of a submenu
// shows that the new delay is in use.
TEST_F(ScorerRun, MenuDelayRebuildsTheMenuOnItsItemWithTheNewDelay) {
  PassPlayerArchiveNote();
  std::string field, help;
  std::int64_t before = 0, after = 0;
  OpenVariousItem(ui, 2);
  ui.Then([&] { field = ui.Row(10); });
  ui.Press("120", Enter);
  ui.Then([&] {
    help = ui.Row(25);
    // Taken when the rebuilt menu is already waiting for a key, so the building is not part of the
    // measured time.
    before = ui.Now();
  });
  ui.Press(Right);  // opens the submenu of "Принтер"
  ui.Then([&] { after = ui.Now(); });
  ui.Press(Esc, Esc, " ");
  Run();
  EXPECT_THAT(field, HasSubstr("Новое значение задержки 30"));
  EXPECT_THAT(help, HasSubstr("Изменяется задержка открытия пунктов главного меню"));
  EXPECT_EQ(state->menu.delay, 120);
  // With a delay of 120 the opening takes 90 ms in all.
  EXPECT_EQ(after - before, 3 * 120 / 4);  // the submenu opens in three steps
}

// The 7 is already typed when Esc comes and must be dropped, yet the menu still returns to this
// item.
TEST_F(ScorerRun, EscInTheMenuDelayKeepsTheDelay) {
  PassPlayerArchiveNote();
  std::string help;
  OpenVariousItem(ui, 2);
  ui.Press("7", Esc);
  ui.Then([&] { help = ui.Row(25); });
  ui.Press(Esc, Esc, " ");
  Run();
  EXPECT_EQ(state->menu.delay, 30);
  EXPECT_THAT(help, HasSubstr("Изменяется задержка открытия пунктов главного меню"));
}

// --- session weights ----------------------------------------------------

// "Конгресс" / "Коэффициенты сессий" / item 1 or 2.
void OpenWeightItem(screen::TestUi& ui, int item) {
  ui.Press(Right, Home, Down, Down, Down, Enter);
  if (item == 2) ui.Press(Down);
  ui.Press(Enter);
}

Bytes Real48(long double value) {
  auto bytes = archive::EncodeReal48(value);
  return Bytes(bytes.begin(), bytes.end());
}

TEST_F(ScorerRun, WeightOfTheChosenSessionIsAskedAndStored) {
  PassPlayerArchiveNote();
  archive::RewriteFile(dir / "Congress.inf", Bytes{2, 0, 1, 0, 1, 0});
  std::string list, prompt, status;
  OpenWeightItem(ui, 1);
  ui.Then([&] { list = Screen(); });
  // Weight files carry the session number counted through all kinds: after two preliminary
  // sessions and one final session the consolation session is 4.
  ui.Press(Down, Down, Down, Enter);  // the consolation session, session 4
  ui.Then([&] { prompt = ui.Row(20); });
  // The value is typed with a decimal comma and has to be stored as 1.5.
  ui.Press("1,5", Enter);
  ui.Then([&] { status = ui.Row(23); });
  ui.Press(Esc, Esc, Esc, " ");
  Run();
  EXPECT_THAT(list, HasSubstr("  Утешительная cессия 1"));
  EXPECT_THAT(prompt, HasSubstr("  Утешительная cессия 1. Введите весовой коэффициент 1.00000"));
  EXPECT_EQ(File("Weight.004"), Real48(1.5L));
  // Choosing a session for its weight also makes it the session being worked on.
  EXPECT_THAT(status, HasSubstr(" Обрабaтываемая сессия :  Утешительная cессия 1"));
  for (const char* other : {"Weight.001", "Weight.002", "Weight.003"})
    EXPECT_FALSE(std::filesystem::exists(dir / other)) << other;
}

// Four sessions, four starting points: a value out of range, a file too short, no file at all and
// a good value. The first three must offer 1, the last its own 1.5.
TEST_F(ScorerRun, AllWeightsAreAskedInTurnAndDamagedFilesOfferOne) {
  PassPlayerArchiveNote();
  archive::RewriteFile(dir / "Congress.inf", Bytes{2, 0, 1, 0, 1, 0});
  archive::RewriteFile(dir / "Weight.001", Real48(200));        // outside 0..99
  archive::RewriteFile(dir / "Weight.002", Bytes{0x81, 0, 0});  // not a whole record
  archive::RewriteFile(dir / "Weight.004", Real48(1.5L));
  std::vector<std::string> prompts;
  auto look = [&] { prompts.push_back(ui.Row(20)); };
  OpenWeightItem(ui, 2);
  ui.Then(look);
  ui.Press(Enter);  // 1 stays
  ui.Then(look);
  ui.Press("2", Enter);
  ui.Then(look);
  // The typed 3 is given up, but the value offered is still written: Weight.003 exists afterwards
  // and holds 1.
  ui.Press("3", Esc);  // Esc keeps the value offered
  ui.Then(look);
  ui.Press(Enter);
  ui.Press(Esc, Esc, Esc, " ");
  Run();
  ASSERT_EQ(prompts.size(), 4u);
  const char* names[] = {"  Предварительная cессия 1", "  Предварительная cессия 2", "  Финальная cессия 1",
                         "  Утешительная cессия 1"};
  const char* values[] = {"1.00000", "1.00000", "1.00000", "1.50000"};
  for (int i = 0; i < 4; ++i)
    EXPECT_THAT(prompts[static_cast<std::size_t>(i)],
                HasSubstr(std::string(names[i]) + ". Введите весовой коэффициент " + values[i]));
  // Pressing Enter on the offered 1 replaces the bad 200 in the file.
  EXPECT_EQ(File("Weight.001"), Real48(1));
  EXPECT_EQ(File("Weight.002"), Real48(2));
  EXPECT_EQ(File("Weight.003"), Real48(1));
  EXPECT_EQ(File("Weight.004"), Real48(1.5L));
}

// Item 1 stops at the message because there is no session to select; item 2 goes through zero
// sessions. Neither may write a weight file.
TEST_F(ScorerRun, WeightsWithoutACongressAskNothing) {
  PassPlayerArchiveNote();
  std::string message;
  OpenWeightItem(ui, 1);
  ui.Then([&] { message = Screen(); });
  ui.Press(" ");
  OpenWeightItem(ui, 2);  // no session to ask for
  ui.Press(Esc, Esc, Esc, " ");
  Run();
  EXPECT_THAT(message, HasSubstr("Не заданы параметры конгресса !"));
  EXPECT_TRUE(archive::ListMatching(dir.path(), "Weight.*").empty());
}

}  // namespace
}  // namespace scorer
