/*
 * Keeps the cells in one row-major vector and does all drawing on it. Writing at the cursor
 * indexes the vector without a bounds check, which relies on the window lying inside the screen
 * and the cursor inside the window; SetMode, SetWindow, GotoXY and the line-advance code keep it
 * so. Functions that take absolute places clip or reject them instead.
 */
#include "common/screen/text_screen.h"

#include <algorithm>

#include "common/archive/cp866.h"

namespace screen {

Screen::Screen(Mode mode) : mode_(mode) { SetMode(mode); }

// Size, cells, window and cursor change together, since Index depends on columns_. The writing
// attribute, cursor shape and bright-background switch are kept.
void Screen::SetMode(Mode mode) {
  mode_ = mode;
  columns_ = ColumnsOf(mode);
  rows_ = RowsOf(mode);
  cells_.assign(static_cast<std::size_t>(columns_ * rows_), Cell{' ', 7});
  window_ = Rect{1, 1, columns_, rows_};
  cursor_col_ = cursor_row_ = 1;
}

Cell Screen::At(int column, int row) const {
  if (column < 1 || row < 1 || column > columns_ || row > rows_) return Cell{' ', 7};
  return cells_[Index(column, row)];
}

// The pointer goes into cells_ and may dangle after SetMode.
Cell* Screen::CellOrNull(int column, int row) {
  if (column < 1 || row < 1 || column > columns_ || row > rows_) return nullptr;
  return &cells_[Index(column, row)];
}

void Screen::Put(int column, int row, Cell cell) {
  if (Cell* c = CellOrNull(column, row)) *c = cell;
}

// Clips first, then tests: 70,20,90,30 on 80x25 becomes 70,20,80,25, while a left edge of 81
// leaves the old window and cursor.
void Screen::SetWindow(int left, int top, int right, int bottom) {
  left = std::max(left, 1);
  top = std::max(top, 1);
  right = std::min(right, columns_);
  bottom = std::min(bottom, rows_);
  if (left > right || top > bottom) return;
  window_ = Rect{left, top, right, bottom};
  cursor_col_ = left;
  cursor_row_ = top;
}

void Screen::GotoXY(int column, int row) {
  int c = window_.left + column - 1;
  int r = window_.top + row - 1;
  if (c < window_.left || c > window_.right || r < window_.top || r > window_.bottom) return;
  cursor_col_ = c;
  cursor_row_ = r;
}

void Screen::NewLine() {
  cursor_col_ = window_.left;
  if (cursor_row_ < window_.bottom) {
    ++cursor_row_;
  } else {
    ScrollUp(1);
  }
}

void Screen::Write(std::uint8_t ch) {
  if (ch == '\r') {
    cursor_col_ = window_.left;
    return;
  }
  // LF keeps the column, unlike NewLine, so starting a fresh line takes CR and LF.
  if (ch == '\n') {
    if (cursor_row_ < window_.bottom) {
      ++cursor_row_;
    } else {
      ScrollUp(1);
    }
    return;
  }
  cells_[Index(cursor_col_, cursor_row_)] = Cell{ch, text_attr_};
  // The wrap happens right after the last column is written, so filling the bottom right cell of
  // the window scrolls it at once.
  if (cursor_col_ < window_.right) {
    ++cursor_col_;
  } else {
    NewLine();
  }
}

void Screen::Write(std::string_view cp866) {
  // char may be signed; the cast keeps bytes from 0x80 up as 128 to 255.
  for (char c : cp866) Write(static_cast<std::uint8_t>(c));
}

void Screen::ClearWindow() {
  Fill(window_, Cell{' ', text_attr_});
  cursor_col_ = window_.left;
  cursor_row_ = window_.top;
}

void Screen::ClearToEndOfLine() {
  for (int c = cursor_col_; c <= window_.right; ++c) cells_[Index(c, cursor_row_)] = Cell{' ', text_attr_};
}

void Screen::ScrollRect(int lines) {
  const int h = window_.height();
  const Cell blank{' ', text_attr_};
  auto row_begin = [&](int r) { return cells_.begin() + Index(window_.left, r); };
  if (lines >= h || -lines >= h) {
    Fill(window_, blank);
    return;
  }
  if (lines > 0) {
    // Goes from the top so that no row is overwritten before it is copied. In window rows 5 to 10
    // with lines = 2, rows 7 to 10 move to 5 to 8, and 9 and 10 are blanked.
    for (int r = window_.top; r <= window_.bottom - lines; ++r)
      std::copy_n(row_begin(r + lines), window_.width(), row_begin(r));
    Fill(Rect{window_.left, window_.bottom - lines + 1, window_.right, window_.bottom}, blank);
  } else if (lines < 0) {
    int n = -lines;
    // The reverse order for the same reason: with n = 2, row 8 goes to 10 first and row 5 to 7
    // last.
    for (int r = window_.bottom; r >= window_.top + n; --r)
      std::copy_n(row_begin(r - n), window_.width(), row_begin(r));
    Fill(Rect{window_.left, window_.top, window_.right, window_.top + n - 1}, blank);
  }
}

void Screen::ScrollUp(int lines) { ScrollRect(lines); }
void Screen::ScrollDown(int lines) { ScrollRect(-lines); }

void Screen::FastWrite(int column, int row, std::string_view cp866, std::uint8_t attr) {
  if (row < 1 || row > rows_) return;
  for (char ch : cp866) {
    if (column > columns_) break;
    // Characters left of the screen are skipped but still advance: "ABCD" from column -1 shows C
    // in column 1 and D in column 2.
    if (column >= 1) cells_[Index(column, row)] = Cell{static_cast<std::uint8_t>(ch), attr};
    ++column;
  }
}

void Screen::ChangeAttribute(int column, int row, int count, std::uint8_t attr) {
  if (row < 1 || row > rows_ || column < 1 || column > columns_) return;
  std::size_t i = static_cast<std::size_t>(Index(column, row));
  // The index runs on linearly: 4 cells from column 79 of row 1 recolour columns 79 and 80, then 1
  // and 2 of row 2.
  for (int k = 0; k < count && i < cells_.size(); ++k, ++i) cells_[i].attr = attr;
}

void Screen::Fill(const Rect& r, Cell cell) {
  for (int row = std::max(r.top, 1); row <= std::min(r.bottom, rows_); ++row)
    for (int col = std::max(r.left, 1); col <= std::min(r.right, columns_); ++col) cells_[Index(col, row)] = cell;
}

std::string Screen::RowBytes(int row) const {
  std::string out;
  if (row < 1 || row > rows_) return out;
  for (int col = 1; col <= columns_; ++col) {
    std::uint8_t ch = cells_[Index(col, row)].ch;
    out += static_cast<char>(ch == 0 ? ' ' : ch);
  }
  return out;
}

std::string Screen::RowText(int row) const {
  std::string out;
  for (char ch : RowBytes(row)) archive::AppendUtf8(archive::kCp866ToUnicode[static_cast<std::uint8_t>(ch)], out);
  return out;
}

std::string Screen::Dump() const {
  std::string out;
  for (int row = 1; row <= rows_; ++row) {
    out += RowText(row);
    out += '\n';
  }
  return out;
}

}  // namespace screen
