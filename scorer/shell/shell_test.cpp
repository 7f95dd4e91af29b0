/*
 * Checks the shell's viewers, printing, running-time text and menu codes with a scripted screen
 * and a printer port that writes to a file. Screen tests queue keys in a TestUi, with callbacks
 * between them that dump the screen, before the call that consumes them. Printing tests compare
 * what lands in Printer.prn inside a temporary directory. The tests of very large reports share
 * WriteHugeReport, whose lines carry their own numbers, so a dump shows where a page starts and
 * ends.
 */
#include "scorer/shell/shell.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "common/archive/cp866.h"
#include "common/archive/temp_dir.h"
#include "common/archive/text_file.h"
#include "common/archive/typed_file.h"
#include "common/screen/test_ui.h"
#include "scorer/screens/reports/output_screens.h"
#include "scorer/shell/viewers.h"
#include "scorer/state/program_state.h"

namespace scorer {
namespace {

using archive::ToCp866;

// Keeps the bytes as they are on disk, so that a comparison sees the CR LF pairs too.
std::string FileText(const std::filesystem::path& path) {
  auto bytes = archive::ReadWholeFile(path);
  return std::string(bytes.begin(), bytes.end());
}

TEST(RunningTime, TextOfTheEndWindow) {
  EXPECT_EQ(archive::ToUtf8(RunningTimeText(20 * 60)), " Время работы 0 час. 20 мин. 0 сек.");
  // 90061 seconds: the hours are not folded into days, and the 61 seconds left over become 1
  // minute and 1 second.
  EXPECT_EQ(archive::ToUtf8(RunningTimeText(25 * 3600 + 61)), " Время работы 25 час. 1 мин. 1 сек.");
}

TEST(MainLoopCodes, PrinterGuardAndSessionWarning) {
  for (int code : {49, 50, 51, 71, 72, 73, 74, 80}) EXPECT_TRUE(IsPrinterCode(code)) << code;
  // 70 lies just below 71 in the list above, so a check widened by one code fails here.
  for (int code : {44, 70, 9, 10}) EXPECT_FALSE(IsPrinterCode(code)) << code;
  for (int code : {14, 15, 16, 17, 18, 25, 33, 34}) EXPECT_TRUE(WantsSession(code)) << code;
  for (int code : {38, 37, 137, 13}) EXPECT_FALSE(WantsSession(code)) << code;
}

// An item of the menu never does nothing in silence: its work runs, or the
// message that it is not built yet shows.
TEST(MainLoopCodes, EveryItemOfTheMenuHasAnAction) {
  const ActionTable actions = StandardActions();
  // The visitor calls itself for submenus, so it needs a named std::function captured by
  // reference; a plain auto lambda could not name itself.
  std::function<void(const std::vector<MenuItem>&)> visit = [&](const std::vector<MenuItem>& items) {
    for (const auto& item : items) {
      if (item.opens_submenu()) {
        visit(item.submenu);
      } else {
        EXPECT_TRUE(actions.Has(item.code)) << item.code;
      }
    }
  };
  visit(MainMenuTree());
}

TEST(Viewers, PagesOfInstructionsAndResults) {
  std::vector<std::string> lines;
  for (int i = 1; i <= 20; ++i) lines.push_back(std::to_string(i));
  // A page holds 16 lines, so page 2 of 20 lines has only the last four. Page 27 would start at
  // index 416, past the end, and comes back empty.
  EXPECT_THAT(InstructionPage(lines, 2), testing::ElementsAre("17", "18", "19", "20"));
  EXPECT_EQ(InstructionPage(lines, 1).size(), 16u);
  EXPECT_TRUE(InstructionPage(lines, 27).empty());
  EXPECT_EQ(ResultPageCount(22), 1);
  EXPECT_EQ(ResultPageCount(23), 2);
  EXPECT_EQ(ResultPageCount(44), 2);
  EXPECT_EQ(ResultPageCount(0), 1);
  EXPECT_EQ(ResultPageCount(242), 11);
}

// The final results ask the output settings and then show their table: F5
// there asks for the copies over the screen the settings covered, not over
// the settings themselves.
TEST(Viewers, TheCopiesAreAskedOverTheScreenTheSettingsCovered) {
  archive::TempDir dir;
  archive::TextFileWriter table(dir / "Sess001.trn");
  table.Line(ToCp866("Итоги сессии"));
  table.Commit();
  ProgramState state(dir.path(), nullptr, [] { return DateTime{2024, 3, 1, 10, 0, 0}; });
  screen::TestUi ui;
  // Marks the screen underneath, so the checks below can tell it from the settings window.
  ui.kit.screen.FastWrite(1, 1, ToCp866("Главный экран"), 7);
  ui.Press(screen::keys::Esc);  // the settings as they are
  OutputSettingsScreen(ui.kit, state.output, 1, state.clock());
  std::string asking;
  ui.Press(screen::keys::F5);
  // Runs between F5 and Esc, while the question about copies is still open.
  ui.Then([&] { asking = ui.Dump(); });
  ui.Press(screen::keys::Esc);  // no copies
  ShowResultFile(ui.kit, state, "Sess001.trn");
  EXPECT_THAT(asking, testing::HasSubstr("Сколько экземпляров напечатать ?"));
  EXPECT_THAT(asking, testing::Not(testing::HasSubstr("Измените параметры")));
  EXPECT_THAT(asking, testing::HasSubstr("Главный экран"));
  EXPECT_THAT(ui.Row(1), testing::StartsWith("Главный экран"));
}

// A report larger than any text file the programs read whole (more lines
// and more bytes): line n reads "line n" and runs to 70 columns.
std::filesystem::path WriteHugeReport(const std::filesystem::path& path) {
  archive::TextFileWriter report(path);
  for (std::size_t n = 1; n <= archive::kMaxTextFileLines + 20000; ++n) {
    std::string line = "line " + std::to_string(n);
    line.resize(70, '.');
    report.Line(line);
  }
  report.Commit();
  // The loop exceeds the line limit by construction, but the size in bytes depends on both
  // constants, so it is checked.
  EXPECT_GT(std::filesystem::file_size(path), archive::kMaxTextFileBytes);
  return path;
}

std::string HugeLine(int n) {
  std::string line = "line " + std::to_string(n);
  line.resize(70, '.');
  return line;
}

// The viewers show the start of a file of any size: the result viewer its
// first 242 lines, the instructions their pages.
TEST(Viewers, AReportTooLargeToReadWholeShowsItsFirstLines) {
  archive::TempDir dir;
  WriteHugeReport(dir / "Congress.trn");
  ProgramState state(dir.path(), nullptr, [] { return DateTime{2024, 3, 1, 10, 0, 0}; });
  screen::TestUi ui;
  std::string first, last, past;
  ui.Then([&] { first = ui.Dump(); });
  for (int page = 2; page <= 11; ++page) ui.Press(screen::keys::PgDn);
  ui.Then([&] { last = ui.Dump(); });
  // One press beyond the last page has to leave the screen as it was.
  ui.Press(screen::keys::PgDn);
  ui.Then([&] { past = ui.Dump(); });
  ui.Press(screen::keys::Esc);
  ShowResultFile(ui.kit, state, "Congress.trn");
  EXPECT_TRUE(ui.backend.ScriptDone());
  EXPECT_THAT(first, testing::HasSubstr(HugeLine(1)));
  EXPECT_THAT(first, testing::HasSubstr("PgDn/PgUp - листание"));
  EXPECT_THAT(last, testing::HasSubstr(HugeLine(242)));  // the last line held
  EXPECT_THAT(last, testing::Not(testing::HasSubstr(HugeLine(243))));
  EXPECT_EQ(past, last);

  std::filesystem::rename(dir / "Congress.trn", dir / "readme.028");
  std::string page;
  ui.Then([&] { page = ui.Dump(); });
  ui.Press(screen::keys::Esc);
  ShowInstructions(ui.kit, state, "readme.028", 2);
  EXPECT_TRUE(ui.backend.ScriptDone());
  // The window is narrower than the 70 columns of a line plus its indent, so only the first 60
  // characters are compared.
  EXPECT_THAT(page, testing::HasSubstr(HugeLine(17).substr(0, 60)));
  EXPECT_THAT(page, testing::Not(testing::HasSubstr(HugeLine(16).substr(0, 20))));  // page 1 ends there
}

class PrintingToFile : public ::testing::Test {
 protected:
  // The report to print, its lines ended by CR LF.
  std::filesystem::path Report(const std::vector<std::string>& lines) {
    archive::TextFileWriter report(dir / "Sess001.trn");
    for (const std::string& line : lines) report.Line(line);
    report.Commit();
    return report.path();
  }
  // Must stay declared before printer, whose initializer uses its path; it also outlives the
  // printer on destruction.
  archive::TempDir dir;
  Printer printer{MakePrinterPort(ReadPrinterDestination(dir.path()), dir.path())};
};

TEST_F(PrintingToFile, CopiesOfEveryLineWithCrLf) {
  // The 90 characters are cut to 80 in print, and the empty line still sends its CR LF.
  std::vector<std::string> lines = {"one", std::string(90, 'x'), ""};
  EXPECT_TRUE(PrintCopies(printer, Report(lines), 2, [](int) { return true; }));
  std::string copy = "one\r\n" + std::string(80, 'x') + "\r\n\r\n";
  EXPECT_EQ(FileText(dir / "Printer.prn"), copy + copy);
}

TEST_F(PrintingToFile, StopsBetweenLines) {
  std::vector<std::string> lines = {"a", "b", "c"};
  std::vector<int> asked;
  PrintCopies(printer, Report(lines), 3, [&](int line) {
    asked.push_back(line);
    return asked.size() < 5;
  });
  EXPECT_EQ(FileText(dir / "Printer.prn"), "a\r\nb\r\nc\r\na\r\n");
  EXPECT_THAT(asked, testing::ElementsAre(1, 2, 3, 1, 2));
}

TEST_F(PrintingToFile, AReportTooLargeToReadWholePrintsWhole) {
  const auto report = WriteHugeReport(dir / "Congress.trn");
  int asked = 0;
  // True only while the numbers arrive as 1, 2, 3 and so on; a skipped or repeated line would stop
  // the printing and fail the checks below.
  EXPECT_TRUE(PrintCopies(printer, report, 1, [&](int line) { return ++asked == line; }));
  EXPECT_EQ(asked, static_cast<int>(archive::kMaxTextFileLines) + 20000);
  // The sizes can match because the 70-column lines are below the print width and both files end
  // lines with CR LF.
  EXPECT_EQ(std::filesystem::file_size(dir / "Printer.prn"), std::filesystem::file_size(report));
}

}  // namespace
}  // namespace scorer
