/*
 * Keeps the position of the browser in its file: the page, the cursor, the sideways offset, the
 * markers and the marked block. The functions change only the BrowserView passed to them and
 * neither draw nor read the file. Lines, rows and columns count from 1, and the cursor is stored
 * as a row of the page, so its line follows from the top line and that row. Moves that replace the
 * top line therefore set it first and fit the cursor row to the new page afterwards. The end of
 * the code builds the status line, the help and the printed form of a line.
 */
#include "registry/browser/view.h"

#include <algorithm>
#include <cstdio>

#include "common/archive/cp866.h"

namespace registry {

using namespace archive::literals;

namespace {

// The first line shown may not pass the last page.
int LastFirst(const BrowserView& view) { return std::max(1, view.lines - view.rows + 1); }
// Rows of the current page that hold text: 3 for a file of 3 lines on 23 rows. It is at least 1,
// also for an empty file, so the clamp below has a valid range.
int PageRows(const BrowserView& view) { return std::max(1, std::min(view.rows, view.lines - view.first + 1)); }

void KeepCursorOnText(BrowserView& view) { view.cursor_row = std::clamp(view.cursor_row, 1, PageRows(view)); }

// Shows line n with the cursor on it; a line below the page becomes the
// given row of the new page.
void ShowLine(BrowserView& view, int n, int row_when_below) {
  // In an empty file any number becomes 1.
  n = std::clamp(n, 1, std::max(1, view.lines));
  if (n < view.first) {
    view.first = n;
  } else if (n > view.LastShown()) {
    view.first = std::clamp(n - row_when_below + 1, 1, LastFirst(view));
  }
  // Must follow the change of the top line, since the row is measured from it.
  view.cursor_row = n - view.first + 1;
  KeepCursorOnText(view);
}

}  // namespace

int BrowserView::LastShown() const { return std::min(lines, first + rows - 1); }

BrowserView NewView(int lines, int screen_rows, int screen_columns) {
  BrowserView view;
  view.lines = lines;
  // Two rows and two columns of the screen are not used for text: 25 by 80 leaves 23 by 78.
  view.rows = screen_rows - 2;
  view.columns = screen_columns - 2;
  return view;
}

// The cursor moves within the page first; only from the top row does the page scroll, with the
// cursor staying in that row.
void LineUp(BrowserView& view) {
  if (view.cursor_row > 1) {
    --view.cursor_row;
  } else if (view.first > 1) {
    --view.first;
  }
}

void LineDown(BrowserView& view) {
  // This stop also keeps the page in bounds: when the cursor is in the bottom row and not on the
  // last line, there is still a line below to scroll to.
  if (view.CursorLine() >= view.lines) return;
  if (view.cursor_row < view.rows) {
    ++view.cursor_row;
  } else {
    ++view.first;
  }
}

void PageUp(BrowserView& view) {
  // Pages do not overlap: from 28 with 23 rows the top line becomes 5. The cursor keeps its row.
  view.first = std::max(1, view.first - view.rows);
  KeepCursorOnText(view);
}

void PageDown(BrowserView& view) {
  // In a file of 50 lines a page down from 25 would give 48 and is held at 28.
  view.first = std::min(LastFirst(view), view.first + view.rows);
  KeepCursorOnText(view);
}

void FirstLine(BrowserView& view) {
  view.first = 1;
  view.cursor_row = 1;
}

void LastPage(BrowserView& view) {
  view.first = LastFirst(view);
  // PageRows reads the top line, so this has to come after it is set.
  view.cursor_row = PageRows(view);
}

void Shift(BrowserView& view, int delta) {
  int offset = view.offset + delta;
  // A step over either limit is dropped whole and the offset stays as it was.
  if (offset < 1 || offset > kMaxOffset) return;
  view.offset = offset;
}

void CursorColumn(BrowserView& view, int delta) {
  // Moves within the window only; it does not shift the text.
  view.cursor_column = std::clamp(view.cursor_column + delta, 1, view.columns);
}

void GoToLine(BrowserView& view, int n) { ShowLine(view, n, 1); }

void SetMarker(BrowserView& view, int k) {
  if (k < 0 || k >= kMarkers) return;
  // The cursor row is not stored; on return the cursor keeps the row it has then, if the page has
  // text there.
  view.markers[static_cast<std::size_t>(k)] = Marker{view.first, view.offset};
}

bool GoToMarker(BrowserView& view, int k) {
  if (k < 0 || k >= kMarkers || !view.markers[static_cast<std::size_t>(k)]) return false;
  const Marker& m = *view.markers[static_cast<std::size_t>(k)];
  view.first = std::clamp(m.first, 1, LastFirst(view));
  view.offset = m.offset;
  KeepCursorOnText(view);
  return true;
}

void BlockAtCursor(BrowserView& view) {
  int line = view.CursorLine();
  // An anchor of 0 means no block is begun. The first press marks one line and remembers it; the
  // second orders the two ends, so 12 and then 5 give 5 to 12, and frees the anchor for a new
  // block.
  if (view.block_anchor == 0) {
    view.block_anchor = line;
    view.block_first = view.block_last = line;
    view.block_marked = true;
    return;
  }
  view.block_first = std::min(view.block_anchor, line);
  view.block_last = std::max(view.block_anchor, line);
  view.block_marked = true;
  view.block_anchor = 0;
}

void MarkBlock(BrowserView& view, int first, int last) {
  view.block_first = std::clamp(first, 0, view.lines);
  // Uses the first line just clamped as its lower bound, so 30 and 20 give 30 to 30. A last line
  // of 0 leaves nothing marked.
  view.block_last = std::clamp(last, view.block_first, view.lines);
  view.block_marked = view.block_last > 0;
  view.block_anchor = 0;
}

void ClearBlock(BrowserView& view) {
  view.block_first = view.block_last = 0;
  view.block_marked = false;
  view.block_anchor = 0;
}

bool InBlock(const BrowserView& view, int line) {
  return view.block_marked && line >= view.block_first && line <= view.block_last;
}

std::size_t SearchStart(const BrowserView& view, bool repeat) {
  // Searches go on by whole lines, from the one after the last match or after the cursor. On the
  // last line this gives a number past the end, for which FindText finds nothing.
  if (repeat && view.last_match > 0) return static_cast<std::size_t>(view.last_match) + 1;
  return static_cast<std::size_t>(view.CursorLine()) + 1;
}

void RevealMatch(BrowserView& view, const Match& match, std::size_t length) {
  // A match below the page lands in the third row, with two lines shown above it.
  ShowLine(view, static_cast<int>(match.line), 3);
  // SearchStart continues from here when the search is repeated.
  view.last_match = static_cast<int>(match.line);
  int start = static_cast<int>(match.column) + 1;  // 1-based column of the match
  int end = start + static_cast<int>(length) - 1;
  if (start < view.offset) {
    view.offset = start;
  } else if (end > view.offset + view.columns - 1) {
    // Shifts just far enough to put the end of the match in the last column: end 155 with 78
    // columns gives offset 78.
    view.offset = std::min(kMaxOffset, std::max(1, end - view.columns + 1));
  }
  view.cursor_column = std::clamp(start - view.offset + 1, 1, view.columns);
}

std::string StatusLine(const BrowserView& view) {
  char text[96];
  std::snprintf(text, sizeof text, " - %d", view.LastShown());
  std::string out = std::string("Строки : "_cp) + std::to_string(view.first) + text;
  std::snprintf(text, sizeof text, "%3d", view.offset);
  out += std::string("   Поз. : "_cp) + text;
  out += std::string(" Строка : "_cp) + std::to_string(view.CursorLine());
  return out;
}

const std::vector<std::string>& HelpLines() {
  static const std::vector<std::string> lines = [] {
    std::vector<std::string_view> texts = {
        " Вверх             <Up>        <CtrlW>          "_cp,   " Вниз              <Down>      <CtrlX>          "_cp,
        " Влево             <Left>      <CtrlS>          "_cp,   " Вправо            <Right>     <CtrlD>          "_cp,
        " На 20 влево       <CtrlLeft>  <CtrlA>          "_cp,   " На 20 вправо      <CtrlRight>                  "_cp,
        " Страница вверх    <PgUp>      <CtrlR>          "_cp,   " Страница вниз     <PgDn>      <CtrlC>          "_cp,
        " Начало файла      <CtrlPgUp>  <CtrlQ R> <Home> "_cp,   " Конец файла       <CtrlPgDn>  <CtrlQ C> <End>  "_cp,
        " Поиск             <F5>        <CtrlQ F>        "_cp,   " Повтор поиска     <CtrlL>                      "_cp,
        " Переход на строку <CtrlQ L>                    "_cp,   " Маркер 0..9       <CtrlK 0..9>                 "_cp,
        " К маркеру 0..9    <CtrlQ 0..9>                 "_cp,   " Отметить блок     <Alt+P>     <F7>             "_cp,
        " Снять блок        <Alt+F7>                     "_cp,   " Принтер           <F2>                         "_cp,
        " Индикатор позиции <Alt+R>                      "_cp,   " Другой файл       <F3>        <Alt+F>  <CtrlK D>"_cp,
        " Курсор            <CtrlN> <CtrlF> <CtrlB> <CtrlH>"_cp, " Выход             <Alt+X>     <F10>    <Esc>   "_cp,
    };
    // Copies the views into strings that last as long as the program, so callers may keep the
    // reference.
    return std::vector<std::string>(texts.begin(), texts.end());
  }();
  return lines;
}

std::string PrintableLine(std::string_view line) {
  static constexpr char kPrintNextAsCharacter[] = {27, '(', '^', 1, 0};
  std::string out;
  out.reserve(line.size() + 2);
  for (char c : line) {
    // Suit characters have the codes 3 to 6. The length comes from sizeof because the command ends
    // in a zero byte, which a plain string append would lose.
    if (c >= 3 && c <= 6) out.append(kPrintNextAsCharacter, sizeof kPrintNextAsCharacter);
    out += c;
  }
  out += "\r\n";
  return out;
}

}  // namespace registry
