/*
 * Runs the screen helpers of the kit against a scripted keyboard, screen, clock and speaker, and
 * compares the cells, attributes, window state and keys left over with fixed expectations. The
 * helpers that wait for a key block, so a test queues its keys with Press, its pauses with Wait
 * and its checks with Then before it makes the call. A Then callback runs when the script reaches
 * it, which lets it look at a window that is gone once the call returns. The queue is first in,
 * first out, so the order of these calls is part of each test.
 */
#include "common/screen/kit.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "common/archive/cp866.h"
#include "common/archive/errors.h"
#include "common/screen/test_ui.h"

namespace screen {
namespace {

using namespace archive::literals;
using enum Colour;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

TEST(KitWindowTest, OpenWindowDrawsFrameShadowAndClearsInside) {
  TestUi ui;
  // The rectangle 10..20 by 5..8 includes the frame, so the inside is columns 11..19 and rows
  // 6..7, which gives width 9 and height 2 below. The shadow lies outside the rectangle, in column
  // 21 and row 9.
  OpenWindow(ui.kit, 10, 5, 20, 8, DoubleFrame(kBlue, kWhite, kYellow).Shadowed());
  EXPECT_EQ(ui.Text(10, 5, 11), "╔═════════╗");
  EXPECT_EQ(ui.Text(10, 6, 11), "║         ║");
  EXPECT_EQ(ui.Text(10, 8, 11), "╚═════════╝");
  EXPECT_EQ(ui.Attr(10, 5), 0x1E);    // frame colour on the background
  EXPECT_EQ(ui.Attr(11, 6), 0x1F);    // inside
  EXPECT_EQ(ui.Attr(21, 6) >> 4, 0);  // shadow band at the right
  EXPECT_EQ(ui.Attr(12, 9) >> 4, 0);  // and below
  EXPECT_EQ(ui.kit.window.width, 9);
  EXPECT_EQ(ui.kit.window.height, 2);
  EXPECT_EQ(ui.kit.screen.window(), (Rect{11, 6, 19, 7}));
}

TEST(KitWindowTest, FrameStylesHaveTheirCharacters) {
  // The characters stand in FrameChars order: four corners (top-left, bottom-left, top-right,
  // bottom-right), horizontal, vertical, then the five junctions. The table holds one CP866 byte
  // for each, hence the conversion to UTF-8 before comparing.
  const std::string expected[7] = {"           ", "┌└┐┘─│┬┴┼├┤", "╔╚╗╝═║╦╩╬╠╣", "├└┤┘─│┬┴┼├┤",
                                   "┬┴┐┤─│┬┴┼├┤", "╔╚╗╝═║╤╧╪╟╢", "╔╚╗╝═║╦╬╬╠╣"};
  for (int style = 0; style < 7; ++style) {
    const FrameChars& c = kFrameStyles[static_cast<std::size_t>(style)];
    EXPECT_EQ(archive::ToUtf8(std::string(c.begin(), c.end())), expected[style]) << style;
  }
}

TEST(KitWindowTest, FrameInTheLastCellDoesNotScroll) {
  TestUi ui;
  // A marker in the top row: if drawing the corner at column 80, row 25 moved the cursor on and
  // scrolled the screen, this text would be lost from row 1.
  ui.kit.screen.FastWrite(1, 1, "top line", 7);
  OpenWindow(ui.kit, 60, 20, 80, 25, kMessageWindow);
  EXPECT_THAT(ui.Row(1), StartsWith("top line"));
  EXPECT_EQ(ui.Text(80, 25, 1), "╝");
  EXPECT_EQ(ui.Text(60, 20, 1), "╔");
}

TEST(KitWindowTest, ARowAsBytesAndAsText) {
  TestUi ui;
  ui.kit.screen.FastWrite(3, 2, archive::ToCp866("Пара ║"), 7);
  const std::string bytes = ui.kit.screen.RowBytes(2);
  ASSERT_EQ(bytes.size(), 80u);
  // Writing at column 3 leaves two blanks in front, the text takes six bytes in CP866 and one
  // blank follows: 2 + 6 + 1 = 9.
  EXPECT_EQ(bytes.substr(0, 9), "  " + archive::ToCp866("Пара ║") + " ");
  EXPECT_EQ(ui.kit.screen.RowText(2), archive::ToUtf8(bytes));
  // Row 26 is past the 25 rows of the screen and gives an empty string instead of 80 bytes.
  EXPECT_EQ(ui.kit.screen.RowBytes(26), "");
}

TEST(KitWindowTest, WritingWrapsAndScrollsInsideTheWindow) {
  TestUi ui;
  OpenWindow(ui.kit, 1, 1, 5, 2, Plain(kBlack, kLightGray));
  // Twelve letters go into a window of 5 by 2. "abcde" and "fghij" fill both rows, then "k" needs
  // a third, so the window scrolls, "abcde" is lost and "kl" starts the bottom row. The checks
  // read six columns to see that column 6, outside the window, stays blank.
  ui.kit.screen.Write("abcdefghijkl");
  EXPECT_EQ(ui.Text(1, 1, 6), "fghij ");
  EXPECT_EQ(ui.Text(1, 2, 6), "kl    ");
}

TEST(KitWindowTest, SetColoursFollowsTheBlinkSwitch) {
  TestUi ui;
  // Light blue is 9. While bit 7 of the attribute means blinking, only 9 mod 8 = 1 is kept, giving
  // 1 * 16 + 15 = 0x1F. With bright backgrounds on, the same call keeps the 9 and gives 0x9F.
  SetColours(ui.kit, kLightBlue, kWhite);
  EXPECT_EQ(ui.kit.window.normal_attr, 0x1F);  // blinking on: background modulo 8
  SetColours(ui.kit, kBlue, kRed, Blink::kBlinking);
  EXPECT_EQ(ui.kit.window.normal_attr, 0x94);  // foreground 16+ blinks
  SetBrightBackgrounds(ui.kit, true);
  SetColours(ui.kit, kLightBlue, kWhite);
  EXPECT_EQ(ui.kit.window.normal_attr, 0x9F);
  // Turning the switch off also puts the writing attribute back to 15, white on black, in place of
  // the 0x9F set just before, so colours have to be set again after it.
  SetBrightBackgrounds(ui.kit, false);
  EXPECT_EQ(ui.kit.screen.text_attr(), 15);
}

// A window on top of a framed one, the screen kept by a layer.
class ScreenLayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    OpenWindow(ui.kit, 5, 5, 30, 10, SingleFrame(kBlue, kYellow, kWhite));
    // The cursor is moved off the window's first cell, so that its position is something a layer
    // really has to bring back.
    ui.kit.screen.GotoXY(3, 2);
    before = ui.Dump();
  }
  // Changes the cells, the window, the colours and the cursor, so a restore that forgets one of
  // them shows up. The frame starts at row 2, which puts the text "covering" on row 3 of the
  // screen.
  void CoverEverything() {
    ClearScreen(ui.kit, kRed);
    OpenWindow(ui.kit, 40, 2, 70, 20, DoubleFrame(kGreen, kWhite, kWhite).Shadowed());
    ui.kit.screen.Write("covering");
  }
  // The rectangle and cursor live in kit.screen while the colours live in kit.window. Both are
  // checked because a copy that restored only one of them would leave the two out of step.
  void ExpectTheFirstWindowBack() {
    EXPECT_EQ(ui.Dump(), before);
    EXPECT_EQ(ui.kit.screen.window(), (Rect{6, 6, 29, 9}));
    EXPECT_EQ(ui.kit.screen.WhereX(), 3);
    EXPECT_EQ(ui.kit.screen.WhereY(), 2);
    EXPECT_EQ(ui.kit.window.background, kBlue);
  }
  TestUi ui;
  // The screen as SetUp left it, which is the expected state after a layer has restored it.
  std::string before;
};

TEST_F(ScreenLayerTest, TheEndOfTheScopeBringsBackWhatTheWindowCovered) {
  {
    ScreenLayer layer(ui.kit);
    CoverEverything();
  }
  ExpectTheFirstWindowBack();
}

// Unwinding destroys the layer before EXPECT_THROW catches the exception, so the screen is already
// back when the check after it runs.
TEST_F(ScreenLayerTest, AnExceptionLeavingTheWindowBringsItBackToo) {
  EXPECT_THROW(
      {
        ScreenLayer layer(ui.kit);
        CoverEverything();
        throw archive::RunTimeError(101, "disk");
      },
      archive::RunTimeError);
  ExpectTheFirstWindowBack();
}

// Nested windows each put back their own screen, and an inner one can no
// longer spoil the outer one's copy.
TEST_F(ScreenLayerTest, NestedLayersComeBackInTurn) {
  {
    ScreenLayer outer(ui.kit);
    OpenWindow(ui.kit, 20, 12, 60, 14, Plain(kCyan, kBlack));
    ui.kit.screen.Write("outer");
    // Taken after the outer window is drawn and before the inner layer exists: this is what the
    // inner layer must return to, while the outer one returns to the fixture's window.
    const std::string with_outer = ui.Dump();
    {
      ScreenLayer inner(ui.kit);
      CoverEverything();
      // The text mode belongs to the copy too. Without it the screen would keep 50 rows after the
      // inner scope ends.
      SetMode(ui.kit, Mode::k80x50);
    }
    EXPECT_EQ(ui.kit.screen.rows(), 25);
    EXPECT_EQ(ui.Dump(), with_outer);
  }
  ExpectTheFirstWindowBack();
}

// Restore does not use up the copy or end the layer, so the screen can be covered again
// afterwards. Keep then switches off the restore in the destructor, and the second covering stays.
TEST_F(ScreenLayerTest, RestoreRedrawsEarlyAndKeepLeavesTheScreen) {
  {
    ScreenLayer layer(ui.kit);
    CoverEverything();
    layer.Restore();
    ExpectTheFirstWindowBack();
    CoverEverything();
    layer.Keep();
  }
  EXPECT_THAT(ui.Row(3), HasSubstr("covering"));
}

TEST(RowCopyTest, PutsBackOneRowOfTheWindow) {
  TestUi ui;
  OpenWindow(ui.kit, 11, 1, 20, 5, Plain(kBlack, kLightGray));
  ui.kit.screen.GotoXY(1, 3);
  ui.kit.screen.Write("row three");
  // The row counts from the top of the window. It equals screen row 3 here only because the window
  // starts at row 1 without a frame, while the columns start at 11. The copy has to be made before
  // the window is cleared.
  const RowCopy row(ui.kit, 3);
  ui.kit.screen.ClearWindow();
  row.Restore(ui.kit);
  EXPECT_EQ(ui.Text(11, 3, 9), "row three");
  EXPECT_EQ(ui.Text(11, 2, 9), "         ");
}

TEST(ScreenIsTest, ComparesEveryRowTrailingBlanksAndBottomRowsLeftOut) {
  TestUi ui;
  ui.kit.screen.FastWrite(1, 1, "Главное меню"_cp, 7);
  // Column 5 gives the four leading blanks of the expected text, and the untouched row 2 gives its
  // empty line.
  ui.kit.screen.FastWrite(5, 3, "F10 - выход"_cp, 7);
  EXPECT_TRUE(ui.ScreenIs(R"(
Главное меню

    F10 - выход
)"));
  const auto wrong = ui.ScreenIs(R"(
Главное меню

    F10 - вход
)");
  ASSERT_FALSE(wrong);
  // Only rows that differ are listed, each with its number and both versions, so the matching row
  // 1 must not appear. The message also carries the whole actual screen as a raw string literal,
  // in the form ScreenIs takes.
  EXPECT_THAT(wrong.message(), HasSubstr("row  3 expected |    F10 - вход|\n       actual   |    F10 - выход|"));
  EXPECT_THAT(wrong.message(), Not(HasSubstr("row  1")));
  EXPECT_THAT(wrong.message(), HasSubstr("R\"(\nГлавное меню\n\n    F10 - выход\n)\""));
  EXPECT_FALSE(ui.ScreenIs("Главное меню"));  // a row missing is a difference
}

TEST(ScreenIsTest, WritesTheScreenOutWhenAskedTo) {
  TestUi ui;
  ui.kit.screen.FastWrite(1, 2, "новый тест"_cp, 7);
  const std::string file = ::testing::TempDir() + "golden_out.txt";
  // A file left by an earlier run would otherwise be able to stand in for, or mix with, the output
  // of this one.
  std::remove(file.c_str());
  setenv("BRIDGE_GOLDEN_OUT", file.c_str(), 1);
  (void)ui.ScreenIs("");
  // The environment belongs to the whole process, so the variable is removed at once to keep later
  // ScreenIs calls from writing to this file.
  unsetenv("BRIDGE_GOLDEN_OUT");
  std::ifstream in(file);
  const std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(written, "// ScreenIsTest.WritesTheScreenOutWhenAskedTo\nR\"(\n\nновый тест\n)\"\n\n");
}

class BarMenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int i = 1; i <= 9; ++i) ui.kit.menu_lines[i] = "line " + std::to_string(i);
    OpenWindow(ui.kit, 10, 5, 30, 9, DoubleFrame(kBlue, kWhite, kWhite).Listing());  // three rows
  }
  // Finds the bar by its attribute 79 in column 11, the first one inside the frame. Screen rows
  // 6..8 become window rows 1..3, and 0 means no bar is shown.
  int BarRow() {
    for (int row = 6; row <= 8; ++row)
      if (ui.Attr(11, row) == 79) return row - 5;
    return 0;
  }
  TestUi ui;
};

// All cases share one kit, yet each call of BarMenu starts with the bar on row 1. After the first
// case ends on row 3, three times Down in the second goes 2, 3, 1; starting from row 3 it would
// have ended on 3.
TEST_F(BarMenuTest, MovesWrapAroundAndHomeEndGoToTheEnds) {
  struct Case {
    std::vector<Key> keys;
    int row;
  } cases[] = {
      {{keys::Up}, 3},
      {{keys::Down, keys::Down, keys::Down}, 1},
      {{keys::Down, keys::Home}, 1},
      {{keys::End}, 3},
      {{keys::Down, keys::Up}, 1},
  };
  for (const Case& c : cases) {
    for (Key k : c.keys) ui.Press(k);
    ui.Press(keys::Enter);
    BarMenu(ui.kit, 79);
    EXPECT_EQ(ui.kit.chosen_row, c.row);
    EXPECT_EQ(ui.kit.last_key_code, 13);
    EXPECT_EQ(BarRow(), c.row);
    EXPECT_EQ(ui.Attr(11, c.row == 1 ? 7 : 6), 0x1F);  // the other rows keep the window colours
  }
}

TEST_F(BarMenuTest, EndsOnFunctionAndEditingKeysAndIgnoresOthers) {
  for (Key end : {keys::F10, keys::Ins, keys::CtrlF(3), keys::Esc, keys::CtrlC, keys::Left}) {
    // The letter and Del come first and must be swallowed without ending the loop. ScriptDone then
    // shows that the ending key was the last one read.
    ui.Press("x", keys::Del, end);
    BarMenu(ui.kit, 79);
    EXPECT_EQ(ui.kit.last_key, end) << KeyName(end);
    EXPECT_EQ(ui.kit.last_key_code, end.code);
    EXPECT_TRUE(ui.backend.ScriptDone());
  }
}

TEST_F(BarMenuTest, PageKeysDoNothingWithOnePage) {
  ui.kit.page_count = 1;
  // Down puts the bar on row 2. The two page keys must neither redraw the lines nor send the bar
  // back to row 1, so Enter still finds it on row 2.
  ui.Press(keys::Down, keys::PgDn, keys::CtrlPgDn, keys::Enter);
  BarMenu(ui.kit, 79);
  EXPECT_EQ(ui.kit.current_page, 1);
  EXPECT_EQ(ui.kit.chosen_row, 2);
  EXPECT_EQ(ui.Text(11, 6, 6), "line 1");
}

TEST_F(BarMenuTest, PageKeysTurnThePagesOfAListWindow) {
  ui.kit.page_count = 3;
  ui.Press(keys::Down, keys::PgDn);
  ui.Then([&] {
    EXPECT_EQ(ui.Text(11, 6, 6), "line 4");
    EXPECT_EQ(BarRow(), 1);
  });
  ui.Press(keys::CtrlPgDn, keys::Down, keys::PgDn, keys::Enter);
  BarMenu(ui.kit, 79);
  EXPECT_EQ(ui.kit.current_page, 3);
  EXPECT_EQ(ui.Text(11, 6, 6), "line 7");
  EXPECT_EQ(ui.kit.chosen_row, 1);
}

TEST_F(BarMenuTest, PageKeyEndsTheLoopOutsideAListWindow) {
  // Opened again without Listing, so the window is no longer a list window. PgDn still moves
  // current_page to 2, but BarMenu then returns with the key's code instead of drawing the page
  // itself.
  OpenWindow(ui.kit, 10, 5, 30, 9, DoubleFrame(kBlue, kWhite, kWhite));
  ui.kit.page_count = 2;
  ui.Press(keys::PgDn);
  BarMenu(ui.kit, 79);
  EXPECT_EQ(ui.kit.current_page, 2);
  EXPECT_EQ(ui.kit.last_key_code, keys::PgDn.code);
}

TEST_F(BarMenuTest, MovesPlaySweepsOnlyWithSound) {
  ui.Press(keys::Down, keys::Enter);
  BarMenu(ui.kit, 79);
  EXPECT_TRUE(ui.speaker.sounds().empty());
  ui.kit.sound_on = true;
  ui.Press(keys::Down, keys::Enter);
  BarMenu(ui.kit, 79);
  // ASSERT rather than EXPECT, because front() below needs at least one recorded sound.
  ASSERT_FALSE(ui.speaker.sounds().empty());
  EXPECT_EQ(ui.speaker.sounds().front().hz, 1400);  // falling sweep on the way down
}

// A three-line pop-up at columns 10..30, rows 5..9: the lines on rows 6..8.
ListChoice ThreeLineList(int initial_row, ListChoice::OtherKey other_key) {
  // Designated initialisers must follow the order in which ListChoice declares its fields.
  return {.left = 10,
          .top = 5,
          .right = 30,
          .bottom = 9,
          .style = DoubleFrame(kBlue, kWhite, kYellow),
          .title = "Pick",
          .highlight = 0x4F,
          .initial_row = initial_row,
          .other_key = other_key};
}
constexpr std::string_view kThreeLines[] = {"first", "second", "third"};

// In the last case the bar goes from 2 to 3, Left sends it back to initial_row 2, and Down and
// Enter choose 3. With kStays, F10 leaves the bar on row 2, where Enter then chooses it. Esc gives
// nothing even under kStays.
TEST(ChooseFromListTest, EnterGivesTheRowEscNothingAndOtherKeysFollowTheChoice) {
  using enum ListChoice::OtherKey;
  struct Case {
    std::vector<Key> keys;
    int initial_row;
    ListChoice::OtherKey other_key;
    std::optional<int> chosen;
  } cases[] = {
      {{keys::Enter}, 1, kCancels, 1},
      {{keys::Enter}, 3, kCancels, 3},
      {{keys::Enter}, 7, kCancels, 3},  // an initial row past the lines stays on the last
      {{keys::Down, keys::Enter}, 2, kCancels, 3},
      {{keys::Down, keys::Esc}, 1, kStays, std::nullopt},
      {{keys::F10}, 2, kCancels, std::nullopt},
      {{keys::Down, keys::F10, keys::Enter}, 1, kStays, 2},
      {{keys::Down, keys::F10, keys::Enter}, 1, kRestarts, 1},
      {{keys::Down, keys::Left, keys::Down, keys::Enter}, 2, kRestarts, 3},
  };
  for (const Case& c : cases) {
    // A fresh kit for each case, so that unread keys or an old bar position cannot carry over.
    TestUi ui;
    for (Key k : c.keys) ui.Press(k);
    EXPECT_EQ(ChooseFromList(ui.kit, ThreeLineList(c.initial_row, c.other_key), kThreeLines), c.chosen)
        << "initial row " << c.initial_row << ", first key " << KeyName(c.keys.front());
    EXPECT_TRUE(ui.backend.ScriptDone());
  }
}

TEST(ChooseFromListTest, ShowsTheLinesUnderTheTitleWithTheBarOnTheInitialRow) {
  TestUi ui;
  // Entry 5 lies past the three new lines, so the table size of 3 at the end shows that the old
  // lines were cleared and not just overwritten.
  ui.kit.menu_lines[5] = "left over";  // lines of an earlier list go
  ui.Then([&] {
    // The title of 4 characters in a frame 21 wide starts (21 - 4) div 2 = 8 columns in, at column
    // 18. The odd column left over falls to its right.
    EXPECT_EQ(ui.Text(10, 5, 21), "╔═══════Pick════════╗");
    EXPECT_EQ(ui.Text(10, 6, 21), "║first              ║");
    EXPECT_EQ(ui.Text(10, 7, 21), "║second             ║");
    EXPECT_EQ(ui.Text(10, 8, 21), "║third              ║");
    EXPECT_EQ(ui.Text(10, 9, 21), "╚═══════════════════╝");
    EXPECT_EQ(ui.Attr(18, 5), 0x1E);  // the title in the frame's colours
    EXPECT_EQ(ui.Attr(11, 6), 0x1F);
    EXPECT_EQ(ui.Attr(11, 7), 0x4F);  // the bar
    EXPECT_EQ(ui.Attr(29, 7), 0x4F);
    EXPECT_EQ(ui.Attr(11, 8), 0x1F);
  });
  ui.Press(keys::Esc);
  EXPECT_EQ(ChooseFromList(ui.kit, ThreeLineList(2, ListChoice::OtherKey::kCancels), kThreeLines), std::nullopt);
  EXPECT_EQ(ui.kit.menu_lines.size(), 3);
}

TEST(MessageBoxTest, ShortMessageIsCentredThreeColumnsWider) {
  TestUi ui;
  const std::string text = archive::ToCp866("Нет файла в каталоге !");               // 22 characters
  const std::string wider = archive::ToCp866("Принтер не готов, проверьте бумагу");  // 34
  ui.Then([&] {
    // The key prompt (24) is wider: left = (80 - 24) div 2 = 28, right = 28 + 24 + 3 = 55.
    EXPECT_EQ(ui.Text(27, 10, 30), " ╔══════════════════════════╗ ");
    EXPECT_EQ(ui.Text(28, 11, 28), "║  Нет файла в каталоге !  ║");
    EXPECT_EQ(ui.Text(28, 12, 28), "║ Нажмите любую клавишу... ║");
    EXPECT_EQ(ui.Attr(31, 11), 0x4E);
  });
  ui.Press(keys::Space);
  MessageBox(ui.kit, 10, text, 0);
  ui.Then([&] {
    // left = (80 - 34) div 2 = 23, right = 23 + 34 + 3 = 60
    EXPECT_EQ(ui.Text(23, 10, 1), "╔");
    EXPECT_EQ(ui.Text(60, 10, 1), "╗");
    EXPECT_EQ(ui.Text(25, 11, 34), archive::ToUtf8(wider));
  });
  ui.Press(keys::Space);
  // Taken once the first box is gone. The comparison after the second call shows that MessageBox
  // puts back what it covered without a layer of the caller's.
  const std::string before = ui.Dump();
  MessageBox(ui.kit, 10, wider, 50);
  EXPECT_EQ(ui.Dump(), before);
  // The text has 34 characters, 4 of them blanks, which leaves 30 pauses of 50 ms.
  EXPECT_GE(ui.Now(), 30 * 50);  // the pause after each non-blank character
}

// Text fills columns 3..78, 76 to a row, but the height grows by length / 75. Length 75 takes one
// text row and still gets an extra one, so its prompt is on row 8. Length 80 wraps as 76 + 4, also
// with the prompt on row 8. Length 151 wraps as 76 + 75, has 2 extra rows and the prompt on row 9.
TEST(MessageBoxTest, LongMessageTakesTheWholeWidthAndWrapsAt76) {
  for (int length : {75, 80, 151}) {
    TestUi ui;
    std::string text;
    for (int i = 0; i < length; ++i) text += static_cast<char>('a' + i % 26);
    ui.Then([&] {
      EXPECT_EQ(ui.Text(1, 5, 1), "╔");
      EXPECT_EQ(ui.Text(80, 5, 1), "╗");
      EXPECT_EQ(ui.Text(3, 6, std::min(length, 76)), text.substr(0, 76));
      if (length > 76) {
        EXPECT_EQ(ui.Text(3, 7, 1), std::string(1, text[76]));
      }
      const int extra = length / 75;
      EXPECT_THAT(ui.Row(5 + extra + 2), HasSubstr("Нажмите любую клавишу..."));
      EXPECT_EQ(ui.Text(1, 5 + extra + 3, 1), "╚");
    });
    ui.Press(keys::Enter);
    MessageBox(ui.kit, 5, text, 0);
  }
}

TEST(MessageBoxTest, ChirpsWhileWaitingWhenSoundIsOn) {
  TestUi ui;
  ui.kit.sound_on = true;
  // Holds the key back for 3000 ms, long enough for the waiting loop to sound at least five tones
  // of 767 Hz.
  ui.Wait(3000);
  ui.Press(keys::Enter);
  MessageBox(ui.kit, 10, "x", 0);
  int chirps = 0;
  for (const auto& s : ui.speaker.sounds()) chirps += s.hz == 767 ? 1 : 0;
  EXPECT_GE(chirps, 5);
}

struct YesNoCase {
  char default_answer;
  std::vector<Key> keys;
  bool answer;
  int keys_left;  // keys still unread afterwards
};

class AskYesNoTest : public ::testing::TestWithParam<YesNoCase> {};

TEST_P(AskYesNoTest, Answers) {
  const YesNoCase& c = GetParam();
  TestUi ui;
  for (Key k : c.keys) ui.Press(k);
  // Two spare keys follow those of the case. Counting what remains, keys_left + 2, shows exactly
  // how many keys the question took.
  ui.Press("zz");
  ui.kit.screen.GotoXY(1, 3);
  EXPECT_EQ(AskYesNo(ui.kit, "Продолжить "_cp, c.default_answer), c.answer);
  int left = 0;
  while (ui.kit.backend.PollKey()) ++left;
  EXPECT_EQ(left, c.keys_left + 2);
  EXPECT_THAT(ui.Row(3), StartsWith("Продолжить (Y/N) ? "));
}

// With default N, keys that are no answer (q, F10, x) are skipped until one is. With default Y the
// first key decides: q means no, and Down means no with the y still unread, hence keys_left 1. The
// Russian letters н and т count as Y and N, whose keys they share on the keyboard.
INSTANTIATE_TEST_SUITE_P(Cases, AskYesNoTest,
                         ::testing::Values(YesNoCase{'N', {keys::Enter}, false, 0},
                                           YesNoCase{'Y', {keys::Enter}, true, 0},
                                           YesNoCase{'N', {Char('q'), keys::F10, Char('y')}, true, 0},
                                           YesNoCase{'N', {Char('x'), Char(0xAD)}, true, 0},  // н
                                           YesNoCase{'N', {Char(0xE2)}, false, 0},            // т
                                           YesNoCase{'N', {keys::Esc}, false, 0},
                                           YesNoCase{'Y', {Char(0x8D)}, true, 0},  // Н
                                           YesNoCase{'Y', {Char('q')}, false, 0}, YesNoCase{'Y', {keys::Esc}, false, 0},
                                           YesNoCase{'Y', {keys::Down, Char('y')}, false, 1}));

TEST(AskYesNoTest, TypedLetterReplacesTheDefault) {
  TestUi ui;
  ui.Press("q", "y");
  ui.kit.screen.GotoXY(1, 1);
  AskYesNo(ui.kit, "? ", 'N');
  EXPECT_EQ(ui.Text(1, 1, 11), "? (Y/N) ? Y");
}

TEST(AskYesNoOrEscTest, EscIsToldFromNo) {
  struct Case {
    char default_answer;
    Key key;
    YesNo answer;
  };
  // Esc gives kEscaped under either default, where AskYesNo would give false. With default Y,
  // other keys such as q and F10 still count as a plain no.
  const Case cases[] = {{'N', keys::Esc, YesNo::kEscaped}, {'Y', keys::Esc, YesNo::kEscaped},
                        {'N', keys::Enter, YesNo::kNo},    {'Y', keys::Enter, YesNo::kYes},
                        {'N', Char(0xE2), YesNo::kNo},     {'N', Char('y'), YesNo::kYes},
                        {'Y', Char('q'), YesNo::kNo},      {'Y', keys::F10, YesNo::kNo}};
  for (const Case& c : cases) {
    TestUi ui;
    ui.Press(c.key);
    ui.kit.screen.GotoXY(1, 2);
    EXPECT_EQ(AskYesNoOrEsc(ui.kit, "? ", c.default_answer), c.answer) << c.default_answer << " " << int(c.key.code);
    EXPECT_EQ(ui.Text(1, 2, 10), "? (Y/N) ? ");
  }
}

TEST(KeyTest, KeyWaitingTakesTheKeyAndSetsLastKey) {
  TestUi ui;
  EXPECT_FALSE(KeyWaiting(ui.kit));
  EXPECT_EQ(ui.kit.last_key_code, 0);
  ui.Press(keys::F5);
  // KeyWaiting removes the key it reports, so the caller takes it from last_key_code (63 is the
  // scan code of F5) and does not read again. The next call already finds nothing.
  EXPECT_TRUE(KeyWaiting(ui.kit));
  EXPECT_EQ(ui.kit.last_key_code, 63);
  EXPECT_FALSE(KeyWaiting(ui.kit));
}

TEST(KeyTest, PollEscOrFunctionKeySkipsOrdinaryKeys) {
  TestUi ui;
  EXPECT_EQ(PollEscOrFunctionKey(ui.kit), 0);
  ui.Press("abc", keys::PgDn, "d");
  // One call drops a, b and c, and stops at PgDn, whose scan code is 81. A result of 0 means the
  // waiting keys ran out without Esc or an extended key.
  EXPECT_EQ(PollEscOrFunctionKey(ui.kit), 81);
  EXPECT_EQ(PollEscOrFunctionKey(ui.kit), 0);  // 'd' thrown away
  ui.Press("e", keys::Esc);
  EXPECT_EQ(PollEscOrFunctionKey(ui.kit), 27);
}

TEST(KeyTest, PressAnyKeyAndReadKeyCode) {
  TestUi ui;
  ui.Press(keys::F10, "Ж");
  ui.kit.screen.GotoXY(1, 2);
  // PressAnyKey takes a single key and returns the scan code 68 for F10, leaving the letter for
  // ReadKeyCode, which gives its CP866 code.
  EXPECT_EQ(PressAnyKey(ui.kit), 68);
  EXPECT_THAT(ui.Row(2), StartsWith("Нажмите любую клавишу..."));
  EXPECT_EQ(ReadKeyCode(ui.kit), 0x86);
}

// A test that queues too few keys fails with an exception instead of hanging. One poll without a
// key just returns false, so for polling it takes a loop to reach the exception.
TEST(KeyTest, WaitingAfterTheScriptEndsThrows) {
  TestUi ui;
  EXPECT_THROW(ReadKeyCode(ui.kit), ScriptEnded);
  EXPECT_THROW(
      {
        while (!KeyWaiting(ui.kit)) {
        }
      },
      ScriptEnded);
}

TEST(TypeTextTest, WrapsAfterTheLineWidthAndWaitsOnlyAfterNonBlanks) {
  TestUi ui;
  // Breaking after every 3 characters gives "ab ", "cde" and "f", each starting at column 5. Six
  // non-blank characters at 10 ms make the 60 ms checked below. The clicks follow the click
  // argument, since sound_on is still false.
  TypeText(ui.kit, 5, 3, "ab cdef", 3, true, 10);
  EXPECT_EQ(ui.Text(5, 3, 3), "ab ");
  EXPECT_EQ(ui.Text(5, 4, 3), "cde");
  EXPECT_EQ(ui.Text(5, 5, 1), "f");
  EXPECT_EQ(ui.Now(), 60);
  EXPECT_EQ(ui.kit.screen.cursor_shape(), CursorShape::kHidden);
  EXPECT_FALSE(ui.speaker.sounds().empty());  // clicks
}

TEST(ProgressTest, FullProgressShowsFiftyBlocksAnd100) {
  TestUi ui;
  ProgressTitle(ui.kit, 10, "Чтение"_cp);
  std::string shades;
  for (int i = 0; i < 50; ++i) shades += "░";
  EXPECT_EQ(ui.Text(1, 10, 6), "Чтение");
  EXPECT_EQ(ui.Text(1, 11, 50), shades);
  // The title is on the given row and the bar on the one below it: 50 cells of 2 % each, then the
  // percentage, four characters wide, from column 52.
  ProgressStep(ui.kit, 10, 37, 37);
  std::string blocks;
  for (int i = 0; i < 50; ++i) blocks += "█";
  EXPECT_EQ(ui.Text(1, 11, 50), blocks);
  EXPECT_EQ(ui.Text(52, 11, 4), "100%");
  EXPECT_EQ(ui.Attr(1, 11), 0x04);
}

TEST(ProgressTest, OddPercentagesLeaveTheBar) {
  TestUi ui;
  ProgressTitle(ui.kit, 1, "x");
  ProgressStep(ui.kit, 1, 10, 100);
  EXPECT_EQ(ui.Text(1, 2, 6), "█████░");
  // A cell stands for 2 %, so the bar is redrawn only for even percentages. At 13 % the number
  // changes but the 5 blocks of 10 % stay.
  ProgressStep(ui.kit, 1, 13, 100);  // 13 %: odd
  EXPECT_EQ(ui.Text(1, 2, 7), "█████░░");
  EXPECT_EQ(ui.Text(52, 2, 4), " 13%");
  ProgressStep(ui.kit, 1, 1, 0);  // nothing to do counts as done
  EXPECT_EQ(ui.Text(52, 2, 4), "100%");
}

// 23/40 is 57.5 % and goes up to 58, while 1/8 is 12.5 % and goes down to 12, so the bar gets 29
// and 6 blocks. Rounding halves up would make 1/8 an odd 13 % and leave the bar empty.
TEST(ProgressTest, ExactHalvesGoToTheEvenPercentage) {
  struct Case {
    long done, total;
    const char* percent;
    int blocks;  // 0: the bar is left as it was
  } cases[] = {{23, 40, " 58%", 29}, {1, 8, " 12%", 6}, {3, 8, " 38%", 19}, {7, 40, " 18%", 9}, {1, 200, "  0%", 0}};
  for (const Case& c : cases) {
    TestUi ui;
    ProgressTitle(ui.kit, 1, "x");
    ProgressStep(ui.kit, 1, c.done, c.total);
    EXPECT_EQ(ui.Text(52, 2, 4), c.percent) << c.done << "/" << c.total;
    std::string bar;
    for (int i = 0; i < 50; ++i) bar += i < c.blocks ? "█" : "░";
    EXPECT_EQ(ui.Text(1, 2, 50), bar) << c.done << "/" << c.total;
  }
}

TEST(GridTest, StylesDrawTheirJunctions) {
  const std::uint8_t widths[] = {2, 1};
  const std::uint8_t heights[] = {1, 1, 1};
  struct Case {
    int style;
    std::vector<std::string> lines;
  } cases[] = {
      {0, {"┌──┬─┐", "│  │ │", "├──┼─┤", "│  │ │", "├──┼─┤", "│  │ │", "└──┴─┘"}},
      {1, {"╔══╦═╗", "║  ║ ║", "╠══╬═╣", "║  ║ ║", "╠══╬═╣", "║  ║ ║", "╚══╩═╝"}},
      {2, {"╔══╤═╗", "║  │ ║", "╟──┼─╢", "║  │ ║", "╟──┼─╢", "║  │ ║", "╚══╧═╝"}},
      {3, {"╔══╤═╗", "║  │ ║", "╠══╪═╣", "║  │ ║", "╟──┼─╢", "║  │ ║", "╚══╧═╝"}},
  };
  for (const Case& c : cases) {
    TestUi ui;
    // Widths 2 and 1 with three lines make 6 columns, and three heights of 1 with four lines make
    // 7 rows. Style 3 differs from style 2 only in the line under the first row, which is double.
    DrawGrid(ui.kit, 3, 2, 2, 3, widths, heights, c.style);
    for (std::size_t i = 0; i < c.lines.size(); ++i)
      EXPECT_EQ(ui.Text(3, 2 + static_cast<int>(i), 6), c.lines[i]) << "style " << c.style << " line " << i;
  }
}

}  // namespace
}  // namespace screen
