/*
 * Drives the browser, its printer utility and the switch-on prompt through scripted keys, and
 * checks the screen cells and the bytes sent to the printer. The calls under test run until they
 * are left, so a test queues its whole script first with Press, Then and Wait, and only afterwards
 * makes the call that consumes it. Each script must therefore hold enough Esc keys to close every
 * level it opened. Expectations inside Then run at their place in the script, while the page is
 * up; those after the call see the final state.
 */
#include "registry/screens/browser/browser_screens.h"

#include <filesystem>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "common/archive/cp866.h"
#include "common/archive/temp_dir.h"
#include "common/archive/typed_file.h"
#include "common/screen/test_ui.h"

namespace registry {
namespace {

using namespace archive::literals;
using ::testing::HasSubstr;
namespace keys = screen::keys;

// Joins all jobs into one string, so a test compares a whole printout at once and clears sent
// before the next one. Turning ready off makes the same object act as a printer that is switched
// off.
class RecordingPrinter : public PrinterPort {
 public:
  bool Ready() override { return ready; }
  void Send(std::string_view bytes) override { sent += bytes; }
  bool ready = true;
  std::string sent;
};

// The order of the members matters: state is built from dir.path(), and ctx refers to ui.kit,
// state and printer, so each must be declared before what uses it.
struct BrowserTest : ::testing::Test {
  void Write(const std::string& name, std::string_view content) {
    archive::RewriteFile(dir / name, std::vector<std::uint8_t>(content.begin(), content.end()));
  }
  archive::TempDir dir;
  screen::TestUi ui;
  ProgramState state{dir.path(), {2024, 3, 5}};
  RecordingPrinter printer;
  ScreenContext ctx{ui.kit, state, printer};

  // F2, then the item of the utility's bar (0 = "Помощь") and, when it has
  // a submenu, the rows down to the item wanted (1 = first).
  void Utility(int bar_item, std::initializer_list<int> rows = {}) {
    ui.Press(keys::F2);
    for (int i = 0; i < bar_item; ++i) ui.Press(keys::Right);
    ui.Press(keys::Enter);
    // A list is entered on its first row, so row n takes n - 1 Down keys before Enter. Several
    // rows walk through nested lists: {1, 6} opens the first row's list and goes five down in it.
    for (int row : rows) {
      for (int i = 1; i < row; ++i) ui.Press(keys::Down);
      ui.Press(keys::Enter);
    }
  }
};

// Each line carries its own number counted from 1, so the text found in a screen row tells which
// line of the file stands there.
std::string Lines(int count) {
  std::string text;
  for (int i = 1; i <= count; ++i) text += "line " + std::to_string(i) + "\r\n";
  return text;
}

TEST_F(BrowserTest, ShowsTheFileWithTabsExpandedAndItsStatusLine) {
  Write("list.lst", "a\tb\r\n12345678\tc\r\n");
  ui.Press(keys::Esc);
  ui.Then([&] {
    // Tab stops are eight columns apart: after "a" the tab fills seven cells, while after the full
    // eight digits of the next line it fills eight more.
    EXPECT_EQ(ui.Text(2, 2, 12), "a       b   ");
    EXPECT_EQ(ui.Text(2, 3, 20), "12345678        c   ");
    EXPECT_THAT(ui.Row(1), HasSubstr("Просмотр файла (F1 - помощь)"));
    EXPECT_THAT(ui.Row(25), HasSubstr("Строки : 1 - 2   Поз. :   1 Строка : 1"));
  });
  EXPECT_TRUE(BrowseFile(ctx, "list.lst"));
}

TEST_F(BrowserTest, AnEmptyFileReturnsAtOnceAndAMissingOneIsAskedForAgain) {
  Write("empty.lst", "");
  // No key is scripted here, so the call has to come back without waiting for one.
  EXPECT_FALSE(BrowseFile(ctx, "empty.lst"));
  Write("there.lst", "x\r\n");
  ui.Press(keys::Enter, "there.lst", keys::Enter, keys::Esc);
  ui.Then([&] { EXPECT_EQ(ui.Text(2, 2, 1), "x"); });
  EXPECT_TRUE(BrowseFile(ctx, "missing.lst"));
}

// A file far beyond what the store takes (here a sparse tail of 64 GiB
// after 70000 lines) shows its first 64000 lines; the tail is never read.
TEST_F(BrowserTest, AHugeFileShowsItsFirst64000Lines) {
  Write("huge.lst", Lines(70000));
  std::filesystem::resize_file(dir / "huge.lst", std::uintmax_t{64} << 30);
  ui.Press(keys::End);
  ui.Then([&] {
    EXPECT_EQ(ui.Text(2, 24, 10), "line 64000");
    EXPECT_THAT(ui.Row(25), HasSubstr("Строки : 63978 - 64000"));
  });
  ui.Press(keys::Esc);
  EXPECT_TRUE(BrowseFile(ctx, "huge.lst"));
}

TEST_F(BrowserTest, SearchIgnoringCaseFindsTheTextAndPutsItOnTheThirdLine) {
  std::string text = Lines(100) + std::string("   Конец списка\r\n"_cp) + Lines(100);
  Write("big.lst", text);
  // The "Y" answers the question about ignoring case; without it the capitals would not match
  // "Конец".
  ui.Press(keys::F5, "КОНЕЦ", keys::Enter, "Y");
  ui.Then([&] {
    EXPECT_EQ(ui.Text(2, 4, 15), "   Конец списка");
    // The page text starts in column 2 and the line has three leading blanks, so the match begins
    // in column 5.
    EXPECT_EQ(ui.Attr(5, 4), state.browser_colours[2]);  // the match highlighted
  });
  ui.Press(keys::Up);  // the highlight goes with the next key
  ui.Then([&] {
    EXPECT_EQ(ui.Attr(5, 4), state.browser_colours[0]);
    EXPECT_THAT(ui.Row(25), HasSubstr("Строки : 99 - 121"));
  });
  ui.Press(keys::F5, "нет такого", keys::Enter, "N");
  ui.Then([&] { EXPECT_THAT(ui.Row(25), HasSubstr("Строка не найдена")); });
  ui.Press(keys::Space, keys::Esc);
  BrowseFile(ctx, "big.lst");
}

TEST_F(BrowserTest, MarkersGoToLineAndPages) {
  Write("big.lst", Lines(200));
  ui.Press(keys::Ctrl('Q'), "L", "150", keys::Enter);
  ui.Then([&] { EXPECT_THAT(ui.Row(25), HasSubstr("Строка : 150")); });
  ui.Press(keys::Ctrl('K'), "3", keys::Home, keys::Ctrl('Q'), "4");
  ui.Then([&] { EXPECT_THAT(ui.Row(25), HasSubstr("Маркер 4 не установлен")); });
  ui.Press(keys::Space, keys::Ctrl('Q'), "3");
  ui.Then([&] { EXPECT_EQ(ui.Text(2, 2, 8), "line 150"); });
  ui.Press(keys::End);
  ui.Then([&] { EXPECT_EQ(ui.Text(2, 24, 8), "line 200"); });
  ui.Press(keys::Esc);
  BrowseFile(ctx, "big.lst");
}

TEST_F(BrowserTest, PrintingTheWholeFileEscapesTheSuitsAndTheBlockPrintsItsLines) {
  Write("deal.lst", "7\x03 K\x06\r\nsecond\r\nthird\r\n");
  Utility(5, {2});  // "Печать", "Файл целиком"
  ui.Wait(100);     // the keys after the printout come later than its lines
  // One Esc for the "Печать" list, which stays open after a printout, one for the bar of the
  // utility and one for the browser.
  ui.Press(keys::Esc, keys::Esc, keys::Esc);
  BrowseFile(ctx, "deal.lst");
  // Built from a list of characters because of its closing zero byte, at which a string made from
  // a plain literal would end.
  std::string esc = {27, '(', '^', 1, 0};
  EXPECT_EQ(printer.sent, "7" + esc + "\x03 K" + esc + "\x06\r\nsecond\r\nthird\r\n");

  printer.sent.clear();
  ui.Press(keys::Down, keys::F7, keys::Down, keys::F7);
  Utility(5, {1});  // "Печать", "Отмеченный блок"
  ui.Wait(100);
  ui.Press(keys::Esc, keys::Esc, keys::Esc);
  BrowseFile(ctx, "deal.lst");
  EXPECT_EQ(printer.sent, "second\r\nthird\r\n");
}

TEST_F(BrowserTest, EscDuringThePrintoutStopsItAfterTheLine) {
  Write("long.lst", Lines(50));
  Utility(5, {2});
  ui.Press(keys::Esc);  // waiting while the lines go out
  ui.Wait(100);
  ui.Press(keys::Esc, keys::Esc, keys::Esc);
  BrowseFile(ctx, "long.lst");
  // PrintLines looks for a key only after sending a line, so an Esc that is already waiting still
  // lets exactly one line out.
  EXPECT_EQ(printer.sent, "line 1\r\n");
}

TEST_F(BrowserTest, APrinterThatIsNotReadyStopsThePrintout) {
  Write("deal.lst", "one\r\ntwo\r\n");
  printer.ready = false;
  Utility(5, {2});
  ui.Then([&] { EXPECT_THAT(ui.Dump(), HasSubstr("Принтер не готов для печати !")); });
  ui.Press(keys::Space, keys::Esc, keys::Esc, keys::Esc);
  BrowseFile(ctx, "deal.lst");
  // Readiness is asked before the first line as well, so nothing at all is sent.
  EXPECT_EQ(printer.sent, "");
}

TEST_F(BrowserTest, TheSwitchOnPromptAsksForAKeyAndReportsAPrinterThatIsNotReady) {
  ui.Press(" ");
  EXPECT_TRUE(SwitchOnPrinter(ctx));
  printer.ready = false;
  ui.Press(" ");
  const auto before = ui.Now();
  EXPECT_FALSE(SwitchOnPrinter(ctx));
  EXPECT_GE(ui.Now() - before, 3000);  // without sound, a pause of three seconds
  ui.Press(keys::Esc);
  printer.ready = true;
  EXPECT_FALSE(SwitchOnPrinter(ctx));  // Esc cancels
}

// Only a printer on paper is asked for: a printer file is written without a
// key, and one that cannot be written is reported without one.
TEST_F(BrowserTest, TheSwitchOnPromptIsForAPrinterOnPaperOnly) {
  struct Case {
    const char* what;
    std::string printer_def;  // empty: no "Printer.def", the default file
    bool asks;
    bool ready;
  };
  // The device case names an ordinary file in the temporary directory, so the test needs no real
  // printer.
  archive::RewriteFile(dir / "lp0", std::vector<std::uint8_t>{});
  const Case cases[] = {
      {"the default printer file", "", false, true},
      {"a file that cannot be written", "file no/such/dir/out.prn\r\n", false, false},
      {"a device", "device " + (dir / "lp0").string() + "\r\n", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The definition left by the case before would otherwise decide this one too. It has to be
    // settled before DestinationPrinter is built, because the constructor reads it.
    std::filesystem::remove(dir / "Printer.def");
    if (!c.printer_def.empty()) Write("Printer.def", c.printer_def);
    DestinationPrinter destination(dir.path());
    ScreenContext to_destination{ui.kit, state, destination};
    std::string shown;
    if (c.asks) {
      ui.Then([&] { shown = ui.Dump(); });
      ui.Press(" ");
    }
    const auto before = ui.Now();
    EXPECT_EQ(SwitchOnPrinter(to_destination), c.ready);
    // The key is scripted only where a prompt is expected, so this proves that the prompt really
    // took it.
    EXPECT_TRUE(ui.backend.ScriptDone());
    EXPECT_EQ(shown.find("Включите принтер") != std::string::npos, c.asks);
    EXPECT_EQ(ui.Now() - before >= 3000, !c.ready);  // the pause after "Принтер не готов !"
  }
}

TEST_F(BrowserTest, UtilityLinesPerSheetAndDraftGoToThePrinter) {
  Write("a.lst", "x\r\n");
  Utility(4, {1});  // "Плотность", "Количество строк на странице"
  ui.Press("70", keys::Enter, keys::Esc, keys::Esc);  // the submenu closed after the choice
  BrowseFile(ctx, "a.lst");
  EXPECT_EQ(printer.sent, std::string({27, '+', 56}));
  EXPECT_EQ(state.printer.lines_per_page, 70);

  printer.sent.clear();
  Utility(3, {1, 6});  // "Шрифт", "Фонт", "Draft"
  ui.Press(keys::Esc, keys::Esc, keys::Esc);
  BrowseFile(ctx, "a.lst");
  EXPECT_EQ(printer.sent, std::string({27, 'x', 0, 27, 'p', 0}));
  // The face is stored counted from 0, so "Draft", the sixth row, is 5.
  EXPECT_EQ(state.printer.font, 5);
}

}  // namespace
}  // namespace registry
