#pragma once
// The text screen the programs draw on: a grid of cells, each a CP866
// character byte and an attribute byte (background * 16 + foreground), like
// the colour text video memory. It also keeps what the text-mode layer keeps:
// the mode (80x25, 80x50, 40x25), the blink / bright-background switch, the
// cursor (position and shape), the window that clips writing at the cursor,
// and the attribute used for that writing. Back ends only read it.
//
// Coordinates are 1-based, column first. "Absolute" means from the top-left
// corner of the screen; the cursor (GotoXY, WhereX, WhereY) is relative to
// the window.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace screen {

struct Cell {
  std::uint8_t ch = 0;    // CP866; 0 shows as a blank
  std::uint8_t attr = 0;  // background * 16 + foreground
  constexpr bool operator==(const Cell&) const = default;
};
static_assert(sizeof(Cell) == 2);
static_assert(std::is_trivially_copyable_v<Cell>);

enum class Mode : std::uint8_t { k80x25, k80x50, k40x25 };
enum class CursorShape : std::uint8_t { kNormal, kHidden, kBlock };

constexpr int ColumnsOf(Mode m) { return m == Mode::k40x25 ? 40 : 80; }
constexpr int RowsOf(Mode m) { return m == Mode::k80x50 ? 50 : 25; }

// An absolute rectangle, inclusive on every side.
struct Rect {
  int left = 1, top = 1, right = 80, bottom = 25;
  constexpr int width() const { return right - left + 1; }
  constexpr int height() const { return bottom - top + 1; }
  constexpr bool operator==(const Rect&) const = default;
};

constexpr std::uint8_t MakeAttr(int background, int foreground) {
  return static_cast<std::uint8_t>(((background & 15) << 4) | (foreground & 15));
}

class Screen {
 public:
  explicit Screen(Mode mode = Mode::k80x25);

  // A new mode clears the screen to blanks in attribute 7 and makes the whole
  // screen the window, cursor at 1,1.
  void SetMode(Mode mode);
  Mode mode() const { return mode_; }
  int columns() const { return columns_; }
  int rows() const { return rows_; }

  // Cells by absolute position; a place outside the screen reads as a blank
  // cell and ignores writes (through CellOrNull).
  Cell At(int column, int row) const;
  Cell* CellOrNull(int column, int row);
  void Put(int column, int row, Cell cell);
  std::span<const Cell> cells() const { return cells_; }
  std::span<Cell> cells() { return cells_; }

  // Off: attribute bit 7 makes the text blink and backgrounds are 0..7.
  // On: backgrounds 8..15 are bright colours. Starts off.
  bool bright_backgrounds() const { return bright_; }
  void SetBrightBackgrounds(bool on) { bright_ = on; }

  std::uint8_t text_attr() const { return text_attr_; }
  void SetTextAttr(std::uint8_t attr) { text_attr_ = attr; }

  // The window: clipped to the screen; an empty or reversed one is ignored.
  void SetWindow(int left, int top, int right, int bottom);
  void SetWindow(const Rect& r) { SetWindow(r.left, r.top, r.right, r.bottom); }
  const Rect& window() const { return window_; }
  void SetWholeScreenWindow() { SetWindow(1, 1, columns_, rows_); }

  // Cursor, relative to the window; a place outside it is ignored.
  void GotoXY(int column, int row);
  int WhereX() const { return cursor_col_ - window_.left + 1; }
  int WhereY() const { return cursor_row_ - window_.top + 1; }
  int CursorColumn() const { return cursor_col_; }  // absolute
  int CursorRow() const { return cursor_row_; }     // absolute
  CursorShape cursor_shape() const { return shape_; }
  void SetCursorShape(CursorShape shape) { shape_ = shape; }

  // Writing at the cursor in text_attr(): wraps at the window's right edge
  // and scrolls the window up when it passes the bottom. CR and LF move the
  // cursor as on a terminal; every other byte is a character.
  void Write(std::string_view cp866);
  void Write(std::uint8_t ch);
  void NewLine();
  // Clears the window with blanks in text_attr() and puts the cursor at 1,1.
  void ClearWindow();
  // Clears from the cursor to the window's right edge.
  void ClearToEndOfLine();
  void ScrollUp(int lines = 1);
  void ScrollDown(int lines = 1);

  // Fast writing: text at an absolute place in attr, clipped to the screen
  // row, the cursor unchanged.
  void FastWrite(int column, int row, std::string_view cp866, std::uint8_t attr);
  // Recolours count cells from an absolute place, text unchanged; the run goes
  // on over the following rows as in video memory and stops at the screen end.
  void ChangeAttribute(int column, int row, int count, std::uint8_t attr);
  void Fill(const Rect& r, Cell cell);

  // The CP866 bytes and the UTF-8 text of an absolute row (all its columns;
  // code 0 as a blank), and the whole screen as rows joined with '\n'.
  std::string RowBytes(int row) const;
  std::string RowText(int row) const;
  std::string Dump() const;

 private:
  int Index(int column, int row) const { return (row - 1) * columns_ + (column - 1); }
  void ScrollRect(int lines);

  Mode mode_;
  int columns_ = 80, rows_ = 25;
  std::vector<Cell> cells_;
  Rect window_;
  int cursor_col_ = 1, cursor_row_ = 1;
  CursorShape shape_ = CursorShape::kNormal;
  std::uint8_t text_attr_ = 7;
  bool bright_ = false;
};

}  // namespace screen
