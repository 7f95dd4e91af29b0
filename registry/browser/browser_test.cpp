/*
 * Checks the browser's line store, text search, page movement and print encoding against values
 * worked out by hand. Text enters the store through LineStore::FromText or, in one test, through a
 * temporary file and LoadLines, and both ways must give the same lines. The view tests start from
 * NewView and let calls build on each other, so a changed step shifts the figures expected after
 * it. Russian text is written with _cp, so that lengths and columns count one byte for each
 * letter.
 */
#include <gtest/gtest.h>

#include <string>

#include "common/archive/cp866.h"
#include "common/archive/temp_dir.h"
#include "common/archive/typed_file.h"
#include "registry/browser/line_store.h"
#include "registry/browser/view.h"

namespace registry {
namespace {

using namespace archive::literals;

// The last line is ended too, so FromText makes exactly as many lines as asked for, with no empty
// one after them.
std::string Numbered(int lines) {
  std::string text;
  for (int i = 1; i <= lines; ++i) text += "line " + std::to_string(i) + "\r\n";
  return text;
}

// A tab takes 8 - column % 8 blanks: 6 after "ab", but a full 8 after eight characters, never
// none. The 40 tabs would fill 320 columns, so the last check is of the cut to 255.
TEST(LineStore, TabsExpandToMultiplesOfEight) {
  struct Case {
    std::string in, out;
  } cases[] = {
      {"\tx", "        x"},
      {"ab\tc", "ab      c"},
      {"1234567\t8", "1234567 8"},
      {"12345678\t9", "12345678        9"},
      {"a\t\tb", "a               b"},
  };
  for (const auto& c : cases) EXPECT_EQ(ExpandTabs(c.in), c.out) << c.in;
  EXPECT_EQ(ExpandTabs(std::string(40, '\t')).size(), kMaxBrowserLineLength);
}

// Lengths are counted after the tabs are expanded: the third line is the longest with 8 blanks and
// 5 letters, 13 in all.
TEST(LineStore, LinesEndWithCrLfOrLfAndALastLineWithoutEndIsKept) {
  LineStore store = LineStore::FromText("one\r\ntwo\n\tthree\r\nlast");
  ASSERT_EQ(store.size(), 4u);
  EXPECT_EQ(store.Line(1), "one");
  EXPECT_EQ(store.Line(2), "two");
  EXPECT_EQ(store.Line(3), "        three");
  EXPECT_EQ(store.Line(4), "last");
  EXPECT_EQ(store.longest(), 13u);
  EXPECT_TRUE(LineStore::FromText("").empty());
  EXPECT_EQ(LineStore::FromText(std::string(300, 'x')).Line(1).size(), 255u);
}

// Filling the store does not mark it as cut; only a line offered after the last place does. So
// 64010 lines set the flag and exactly 64000 leave it clear.
TEST(LineStore, AFileOfMoreThan64000LinesKeepsItsFirst64000) {
  LineStore store = LineStore::FromText(Numbered(64010));
  EXPECT_EQ(store.size(), 64000u);
  EXPECT_TRUE(store.cut());
  EXPECT_EQ(store.Line(64000), "line 64000");
  EXPECT_FALSE(LineStore::FromText(Numbered(64000)).cut());
}

// Read from the file a piece at a time, the store holds the lines it holds
// for the whole content, however the lines end, are cut or hold tabs.
TEST(LineStore, LinesLoadedFromAFileAreTheLinesOfItsContent) {
  struct Case {
    const char* what;
    std::string content;
  };
  // The cases sit around the 255th byte, where a reader that cuts early could differ from one that
  // sees the whole line. With 255 letters the CR of the line end is byte 256 and must not count as
  // text, while the CR before X is inside its line and ends nothing.
  const Case cases[] = {
      {"mixed ends, last line without one", "one\r\ntwo\n\tthree\r\nlast"},
      {"a long line cut", std::string(300, 'x') + "\r\nshort\r\n"},
      {"tabs past the cut", std::string(250, 'a') + std::string(20, '\t') + "z\r\n"},
      {"tabs expanded past the cut", std::string(40, '\t') + std::string(300, 'b') + "\r\n"},
      {"a CR at the cut", std::string(255, 'c') + "\r\n" + std::string(255, 'd') + "\rX\r\n"},
      {"more than 64000 lines", Numbered(64010)},
      {"an empty file", ""},
  };
  archive::TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    archive::RewriteFile(dir / "file.lst", std::vector<std::uint8_t>(c.content.begin(), c.content.end()));
    const LoadedFile loaded = LoadLines(dir / "file.lst");
    const LineStore whole = LineStore::FromText(c.content);
    // The counts must agree before the loop, because Line does not check its number.
    ASSERT_EQ(loaded.error, LoadError::kNone);
    ASSERT_EQ(loaded.lines.size(), whole.size());
    for (std::size_t n = 1; n <= whole.size(); ++n) ASSERT_EQ(loaded.lines.Line(n), whole.Line(n)) << n;
    EXPECT_EQ(loaded.lines.longest(), whole.longest());
    EXPECT_EQ(loaded.lines.cut(), whole.cut());
  }
  EXPECT_EQ(LoadLines(dir / "missing.lst").error, LoadError::kOpen);
}

TEST(LineStore, SearchWithAndWithoutLetterCase) {
  LineStore store = LineStore::FromText(std::string("Иванов\r\nпетров ПЕТРОВ\r\nПетров\r\n"_cp));
  struct Case {
    std::string_view text;
    bool ignore_case;
    std::size_t from, line, column;
  } cases[] = {
      {"Петров"_cp, false, 1, 3, 0}, {"Петров"_cp, true, 1, 2, 0}, {"петров"_cp, true, 3, 3, 0},
      {"ПЕТРОВ"_cp, false, 1, 2, 7}, {"иВАН"_cp, true, 1, 1, 0},
  };
  for (const auto& c : cases) {
    auto found = FindText(store, c.text, c.ignore_case, c.from);
    ASSERT_TRUE(found) << c.from;
    EXPECT_EQ(found->line, c.line);
    EXPECT_EQ(found->column, c.column);
  }
  EXPECT_FALSE(FindText(store, "Иван"_cp, false, 2));
  EXPECT_FALSE(FindText(store, "", true, 1));
}

// A shift is refused as a whole, not shortened to the limit: 240 + 20 would be 260, so the offset
// stays at 240, while 240 + 15 lands on 255.
TEST(BrowserView, RightBeyond255DoesNothingAndLeftStopsAt1) {
  BrowserView view = NewView(100, 25, 80);
  Shift(view, -1);
  EXPECT_EQ(view.offset, 1);
  for (int i = 0; i < 300; ++i) Shift(view, 1);
  EXPECT_EQ(view.offset, 255);
  view.offset = 240;
  Shift(view, kWideShift);
  EXPECT_EQ(view.offset, 240);
  Shift(view, 15);
  EXPECT_EQ(view.offset, 255);
}

TEST(BrowserView, ScrollingKeepsThePageInsideTheFile) {
  BrowserView view = NewView(50, 25, 80);  // 23 rows of text
  LineUp(view);
  EXPECT_EQ(view.first, 1);
  // The cursor walks down to the last row first; only the next step scrolls the page.
  for (int i = 0; i < 22; ++i) LineDown(view);
  EXPECT_EQ(view.cursor_row, 23);
  LineDown(view);
  EXPECT_EQ(view.first, 2);
  PageDown(view);
  EXPECT_EQ(view.first, 25);
  // A full page more would start at 48; the start is held at 50 - 23 + 1 = 28.
  PageDown(view);
  EXPECT_EQ(view.first, 28);  // the last page starts 23 lines before the end
  LastPage(view);
  EXPECT_EQ(view.CursorLine(), 50);
  LineDown(view);
  EXPECT_EQ(view.CursorLine(), 50);
  PageUp(view);
  EXPECT_EQ(view.first, 5);
  FirstLine(view);
  EXPECT_EQ(view.CursorLine(), 1);
  GoToLine(view, 40);
  EXPECT_EQ(view.CursorLine(), 40);
  EXPECT_LE(view.first, 40);
  EXPECT_GE(view.LastShown(), 40);

  // A file shorter than the page never scrolls, and the cursor stops at its last line, not at the
  // last row.
  BrowserView short_file = NewView(3, 25, 80);
  PageDown(short_file);
  for (int i = 0; i < 5; ++i) LineDown(short_file);
  EXPECT_EQ(short_file.first, 1);
  EXPECT_EQ(short_file.CursorLine(), 3);
}

// A marker holds the first line and the offset, so both come back after the view has moved. The
// refused marker must leave the view where it was.
TEST(BrowserView, MarkersKeepTheViewAndAnUnsetMarkerIsRefused) {
  BrowserView view = NewView(500, 25, 80);
  GoToLine(view, 200);
  Shift(view, 30);
  SetMarker(view, 7);
  FirstLine(view);
  Shift(view, -30);
  EXPECT_FALSE(GoToMarker(view, 3));
  EXPECT_EQ(view.first, 1);
  ASSERT_TRUE(GoToMarker(view, 7));
  EXPECT_EQ(view.first, 200);
  EXPECT_EQ(view.offset, 31);
}

// The second press lies above the first, so the two lines must be put in order: 12 and then 5 give
// the block 5..12, both ends included.
TEST(BrowserView, BlocksByTwoPressesOfF7ByLineNumbersAndRemoved) {
  BrowserView view = NewView(100, 25, 80);
  GoToLine(view, 12);
  BlockAtCursor(view);
  GoToLine(view, 5);
  BlockAtCursor(view);
  EXPECT_EQ(view.block_first, 5);
  EXPECT_EQ(view.block_last, 12);
  EXPECT_TRUE(InBlock(view, 5) && InBlock(view, 12) && !InBlock(view, 13));
  MarkBlock(view, 30, 20);  // the last line is at least the first
  EXPECT_EQ(view.block_first, 30);
  EXPECT_EQ(view.block_last, 30);
  ClearBlock(view);
  EXPECT_FALSE(InBlock(view, 30));
  EXPECT_EQ(view.block_first, 0);
}

TEST(BrowserView, AMatchBelowThePageBecomesItsThirdLineAndIsShiftedIntoView) {
  BrowserView view = NewView(200, 25, 80);
  RevealMatch(view, Match{100, 150}, 5);
  EXPECT_EQ(view.first, 98);
  EXPECT_EQ(view.CursorLine(), 100);
  EXPECT_LE(view.offset, 151);
  EXPECT_GE(view.offset + view.columns - 1, 155);
  EXPECT_EQ(SearchStart(view, true), 101u);
  RevealMatch(view, Match{110, 0}, 5);  // on the page: the page stays
  EXPECT_EQ(view.first, 98);
  EXPECT_EQ(view.offset, 1);
}

TEST(BrowserView, StatusLineShowsTheLinesThePositionAndTheCursorLine) {
  BrowserView view = NewView(100, 25, 80);
  GoToLine(view, 30);
  Shift(view, 4);
  EXPECT_EQ(StatusLine(view), std::string("Строки : 30 - 52   Поз. :   5 Строка : 30"_cp));
  EXPECT_EQ(HelpLines().size(), 22u);
}

TEST(PrintLines, SuitCharactersArePrecededByThePrintAsCharacterCommand) {
  // Built from a list of characters because the command ends in a zero byte, at which a plain
  // literal would stop.
  std::string esc = {27, '(', '^', 1, 0};
  EXPECT_EQ(PrintableLine("7\x03 3\x06"), "7" + esc + "\x03 3" + esc + "\x06\r\n");
  // Bytes 2 and 7 lie just outside the suit range 3..6 and pass unchanged.
  EXPECT_EQ(PrintableLine("\x02\x07"), "\x02\x07\r\n");
  EXPECT_EQ(PrintableLine(std::string("\x04\x05", 2)), esc + "\x04" + esc + "\x05\r\n");
}

}  // namespace
}  // namespace registry
