#pragma once
// What the browser shows of its lines and how its keys move it: the first
// line of the page, the horizontal offset, the cursor, the ten markers, the
// marked block and the last search. Plain values; the screen draws them.

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "registry/browser/line_store.h"

namespace registry {

inline constexpr int kMaxOffset = 255;
inline constexpr int kWideShift = 20;
inline constexpr int kMarkers = 10;

struct Marker {
  int first = 1;
  int offset = 1;
};

struct BrowserView {
  int lines = 0;       // lines of the file
  int rows = 23;       // rows of text: screen rows - 2
  int columns = 78;    // columns of text: screen columns - 2
  int first = 1;       // the first line shown
  int offset = 1;      // the first column shown, 1..255
  int cursor_row = 1;  // within the page, 1..rows
  int cursor_column = 1;
  bool position_indicator = true;
  std::array<std::optional<Marker>, kMarkers> markers{};
  int block_first = 0;  // 0 until a block is marked
  int block_last = 0;
  bool block_marked = false;
  int block_anchor = 0;  // the line where F7 started a block, 0 when none
  std::string search_text;
  bool ignore_case = false;
  int last_match = 0;  // the line of the last match, 0 when none

  int CursorLine() const { return first + cursor_row - 1; }
  int LastShown() const;
};

BrowserView NewView(int lines, int screen_rows, int screen_columns);

void LineUp(BrowserView& view);
void LineDown(BrowserView& view);
void PageUp(BrowserView& view);
void PageDown(BrowserView& view);
void FirstLine(BrowserView& view);
void LastPage(BrowserView& view);
// The offset moves by delta within 1..255; a move that would leave the
// range does nothing (Right at 255 stays at 255).
void Shift(BrowserView& view, int delta);
// Ctrl-D / Ctrl-S: the cursor one column left or right within the window.
void CursorColumn(BrowserView& view, int delta);
// "Переход на строку": line n (1..lines) becomes the cursor line, shown on
// the page.
void GoToLine(BrowserView& view, int n);

void SetMarker(BrowserView& view, int k);
// False when marker k is not set.
bool GoToMarker(BrowserView& view, int k);

// F7: the first press starts a block at the cursor line, the second marks
// the lines between the two presses.
void BlockAtCursor(BrowserView& view);
// Alt-P: the block first..last (first 0..lines, last first..lines).
void MarkBlock(BrowserView& view, int first, int last);
void ClearBlock(BrowserView& view);
bool InBlock(const BrowserView& view, int line);

// The search starts after the cursor line, or after the last match when
// the search is repeated at the same view.
std::size_t SearchStart(const BrowserView& view, bool repeat);
// A match found: its line shown (the third of the page when it lay below
// the page) with the cursor on it, and the text shifted to show the match.
void RevealMatch(BrowserView& view, const Match& match, std::size_t length);

// "Строки : " first " - " last, "Поз. : " offset, " Строка : " cursor line.
std::string StatusLine(const BrowserView& view);
// The 22 lines of the help window " Команды ".
const std::vector<std::string>& HelpLines();

// The bytes that print one line: each card-suit character (3..6) preceded
// by ESC "(" "^" 1 0, the command that prints the next byte as a character,
// and CR LF at the end.
std::string PrintableLine(std::string_view line);

}  // namespace registry
