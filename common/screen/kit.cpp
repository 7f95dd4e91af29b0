/*
 * Draws and runs the text screens of a Kit: framed windows, lists with a moving bar, messages,
 * questions, progress bars and grids. The functions share the Kit's state: kit.screen holds the
 * cells, and kit.window describes the window opened last, whose bounds and colours later calls
 * use. The functions that read keys or sleep call Flush first, so the picture is handed over
 * before the program waits. A bar menu leaves its result in last_key, last_key_code and
 * chosen_row. GotoXY counts from the corner of the window, while FastWrite, Put and Fill take
 * places on the screen.
 */
#include "common/screen/kit.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "common/archive/cp866.h"
#include "common/archive/errors.h"
#include "common/archive/rounding.h"

namespace screen {

using namespace archive::literals;

namespace {

FrameChars FrameOf(std::string_view chars) {
  FrameChars f{};
  for (std::size_t i = 0; i < f.size(); ++i) f[i] = static_cast<std::uint8_t>(chars[i]);
  return f;
}

constexpr std::uint8_t kLightShade = 0xB0;  // ░
constexpr std::uint8_t kFullBlock = 0xDB;   // █

// Cursor at an absolute place, whatever the window.
void GotoAbsolute(Screen& s, int column, int row) { s.GotoXY(column - s.window().left + 1, row - s.window().top + 1); }

// With bright backgrounds on, the top bit belongs to the background colour, so blink is ignored.
// Otherwise the background is cut to eight colours (12 becomes 4) and the top bit makes the cell
// blink.
std::uint8_t AttributeOf(const Kit& kit, Colour background, Colour foreground, Blink blink = Blink::kSteady) {
  if (kit.screen.bright_backgrounds()) return MakeAttr(background, foreground);
  std::uint8_t attr = MakeAttr(ColourNumber(background) % 8, ColourNumber(foreground));
  if (blink == Blink::kBlinking) attr |= 0x80;
  return attr;
}

// The flag is tested before the code because the ranges overlap: ';' is the ordinary key 59 and
// must not pass for F1. The two numeric ranges are F1 to F10 and Ctrl-F1 to Ctrl-F10.
bool IsBarEndKey(Key k) {
  if (k.extended) {
    return k == keys::Left || k == keys::Right || k == keys::Ins || (k.code >= 59 && k.code <= 68) ||
           (k.code >= 94 && k.code <= 103);
  }
  return k == keys::Enter || k == keys::Esc || k == keys::CtrlC;
}

void BarLoop(Kit& kit) {
  SetCursor(kit, CursorShape::kHidden);
  const int height = kit.window.height;
  for (;;) {
    Key k = ReadKey(kit);
    if (k == keys::Up) {
      kit.chosen_row = MoveBar(kit, -1);
    } else if (k == keys::Down) {
      kit.chosen_row = MoveBar(kit, +1);
    } else if (k == keys::Home) {
      // A step of a whole height uses MoveBar's wrapping to reach the ends. With height 5 and the
      // bar on row 3, +5 gives 8, past the end, so row 1; -5 gives -2, so row 5.
      kit.chosen_row = MoveBar(kit, +height);
    } else if (k == keys::End) {
      kit.chosen_row = MoveBar(kit, -height);
    } else if (k == keys::PgDn || k == keys::PgUp || k == keys::CtrlPgUp || k == keys::CtrlPgDn) {
      if (k == keys::PgDn) kit.current_page = std::min(kit.current_page + 1, kit.page_count);
      if (k == keys::PgUp) kit.current_page = std::max(kit.current_page - 1, 1);
      if (k == keys::CtrlPgUp) kit.current_page = 1;
      if (k == keys::CtrlPgDn) kit.current_page = kit.page_count;
      // With a single page these keys do nothing. Without a list window the loop ends with
      // current_page already changed, so the caller can draw that page itself.
      if (kit.page_count > 1) {
        if (!kit.window.list_window) {
          kit.last_key = k;
          break;
        }
        DrawListPage(kit, (kit.current_page - 1) * height + 1);
        PlaceBar(kit, kit.window.highlight, 1);
      }
      continue;
    } else if (IsBarEndKey(k)) {
      kit.last_key = k;
      break;
    }
  }
  kit.last_key_code = kit.last_key.code;
  kit.chosen_row = kit.screen.WhereY();
  SetCursor(kit, CursorShape::kNormal);
}

}  // namespace

// DrawFrame and DrawGrid index each set by number: corners top left, bottom left, top right,
// bottom right; horizontal, vertical; tees of the top and bottom edge; cross; tees of the left and
// right edge. DrawGrid also picks sets 1, 2 and 5 by position, so nothing here may be reordered.
const std::array<FrameChars, 7> kFrameStyles = {
    FrameOf("           "),    FrameOf("┌└┐┘─│┬┴┼├┤"_cp), FrameOf("╔╚╗╝═║╦╩╬╠╣"_cp), FrameOf("├└┤┘─│┬┴┼├┤"_cp),
    FrameOf("┬┴┐┤─│┬┴┼├┤"_cp), FrameOf("╔╚╗╝═║╤╧╪╟╢"_cp), FrameOf("╔╚╗╝═║╦╬╬╠╣"_cp)};

// A line below 1 is taken as 1. Writing past the end adds empty lines, which can move the others,
// so do not keep a reference across such growth.
std::string& LineTable::operator[](int line) {
  if (line < 1) line = 1;
  if (line > static_cast<int>(lines_.size())) lines_.resize(static_cast<std::size_t>(line));
  return lines_[static_cast<std::size_t>(line - 1)];
}

// Unlike operator[], reading does not grow the table: outside it the answer is a shared empty
// string, static so that the reference stays valid. DrawListPage relies on this to blank the rows
// after the last line.
const std::string& LineTable::Get(int line) const {
  static const std::string kEmpty;
  if (line < 1 || line > static_cast<int>(lines_.size())) return kEmpty;
  return lines_[static_cast<std::size_t>(line - 1)];
}

Kit::Kit(Backend& b, Speaker& s, Mode mode) : screen(mode), backend(b), speaker(s) {}

void InitScreens(Kit& kit) {
  kit.frame_styles = kFrameStyles;
  kit.screen.SetMode(Mode::k80x25);
  kit.screen.SetBrightBackgrounds(false);
  kit.window = WindowState{};
  kit.chosen_row = 1;
  kit.current_page = 1;
  kit.page_count = 1;
  OpenWindow(kit, 1, 1, 80, 25, Plain(Colour::kBlack, Colour::kWhite));
  kit.window.highlight = 79;
  SetCursor(kit, CursorShape::kNormal);
}

void SetMode(Kit& kit, Mode mode) {
  kit.screen.SetMode(mode);
  WindowStyle whole = Plain(kit.window.background, kit.window.foreground);
  whole.frame_colour = kit.window.frame_colour;
  OpenWindow(kit, 1, 1, kit.screen.columns(), kit.screen.rows(), whole);
}

void SetCursor(Kit& kit, CursorShape shape) { kit.screen.SetCursorShape(shape); }

void SetColours(Kit& kit, Colour background, Colour foreground, Blink blink) {
  kit.window.background = background;
  kit.window.foreground = foreground;
  kit.window.blink = blink;
  kit.window.normal_attr = AttributeOf(kit, background, foreground, blink);
  kit.screen.SetTextAttr(kit.window.normal_attr);
}

// normal_attr is not worked out again here, so call this before OpenWindow or SetColours, whose
// attributes depend on the switch.
void SetBrightBackgrounds(Kit& kit, bool on) {
  kit.screen.SetBrightBackgrounds(on);
  if (!on) kit.screen.SetTextAttr(15);
}

void DrawFrame(Kit& kit, int left, int top, int right, int bottom, FrameStyle style) {
  const FrameChars& c = kit.frame_styles[std::min<std::size_t>(static_cast<std::size_t>(style), 6)];
  const std::uint8_t attr = kit.screen.text_attr();
  Screen& s = kit.screen;
  // Cells are stored directly, never written at the cursor, so a corner in
  // the last cell of the screen cannot scroll it.
  s.Put(left, top, {c[0], attr});
  for (int x = left + 1; x < right; ++x) s.Put(x, top, {c[4], attr});
  s.Put(right, top, {c[2], attr});
  for (int y = top + 1; y < bottom; ++y) {
    s.Put(left, y, {c[5], attr});
    s.Put(right, y, {c[5], attr});
  }
  s.Put(left, bottom, {c[1], attr});
  for (int x = left + 1; x < right; ++x) s.Put(x, bottom, {c[4], attr});
  s.Put(right, bottom, {c[3], attr});
}

// The shadow comes first, so that the frame and the cleared inside cover all of it but the strip
// on the right and below. The frame is drawn in its own colour before SetColours sets the
// window's. The list page comes last, as it needs the new bounds.
void OpenWindow(Kit& kit, int left, int top, int right, int bottom, const WindowStyle& style) {
  WindowState& w = kit.window;
  Screen& s = kit.screen;
  w.columns = s.columns();
  w.rows = s.rows();
  s.SetWholeScreenWindow();
  w.list_window = style.list_window;
  w.frame_colour = style.frame_colour;
  w.shadow_colour = style.shadow_colour;
  w.framed = style.framed;
  w.shadowed = style.shadowed;
  if (style.shadowed) {
    // The shadow takes the foreground of the window before this one.
    std::uint8_t attr = AttributeOf(kit, style.shadow_colour, w.foreground);
    s.Fill(Rect{left + 2, top + 1, std::min(right + 2, w.columns), std::min(bottom + 1, w.rows)}, Cell{' ', attr});
  }
  if (style.framed) {
    SetColours(kit, style.background, style.frame_colour);
    DrawFrame(kit, left, top, right, bottom, style.frame);
  }
  w.frame_style = style.frame;
  SetColours(kit, style.background, style.foreground);
  const int f = style.framed ? 1 : 0;
  w.left = left + f;
  w.top = top + f;
  w.right = right - f;
  w.bottom = bottom - f;
  w.width = right - left + 1 - 2 * f;
  w.height = bottom - top + 1 - 2 * f;
  s.SetWindow(w.left, w.top, w.right, w.bottom);
  s.ClearWindow();
  if (style.list_window) DrawListPage(kit, 1);
}

void ClearScreen(Kit& kit, Colour background) {
  WindowStyle whole = Plain(background, Colour::kWhite);
  whole.frame_colour = kit.window.frame_colour;
  whole.shadow_colour = kit.window.shadow_colour;
  OpenWindow(kit, 1, 1, kit.screen.columns(), kit.screen.rows(), whole);
}

void ClearScreenWith(Kit& kit, Colour background, Colour foreground) {
  ClearScreen(kit, background);
  SetColours(kit, background, foreground);
}

// row counts from the top of the current window, but the place is kept in screen coordinates, so
// Restore still finds it after another window has been opened.
RowCopy::RowCopy(const Kit& kit, int row) : row_(kit.window.top + row - 1), left_(kit.window.left) {
  for (int c = 0; c < kit.window.width; ++c) cells_.push_back(kit.screen.At(left_ + c, row_));
}

void RowCopy::Restore(Kit& kit) const {
  for (std::size_t c = 0; c < cells_.size(); ++c) kit.screen.Put(left_ + static_cast<int>(c), row_, cells_[c]);
}

// Changes colours and leaves the characters. The row is the cursor's, so the cursor must be on the
// wanted row first; its column does not matter.
void PaintBar(Kit& kit, int width, std::uint8_t attribute) {
  kit.screen.ChangeAttribute(kit.screen.window().left, kit.screen.CursorRow(), width, attribute);
}

void DrawListPage(Kit& kit, int first_line) {
  WindowState& w = kit.window;
  SetColours(kit, w.background, w.foreground, w.blink);
  for (int i = 0; i < w.height; ++i) {
    const int row = w.top + i;
    kit.screen.Fill(Rect{w.left, row, w.right, row}, Cell{' ', w.normal_attr});
    std::string_view line = kit.menu_lines.Get(first_line + i);
    kit.screen.FastWrite(w.left, row, line.substr(0, static_cast<std::size_t>(std::max(w.width, 0))), w.normal_attr);
  }
}

void PlaceBar(Kit& kit, std::uint8_t highlight, int row) {
  kit.screen.GotoXY(1, row);
  kit.chosen_row = kit.screen.WhereY();
  kit.window.highlight = highlight;
  PaintBar(kit, kit.window.width, highlight);
}

// The old row is restored before the cursor moves, because PaintBar works on the cursor's row.
// Going past an end lands on the opposite end, whatever the size of the step.
int MoveBar(Kit& kit, int delta) {
  PaintBar(kit, kit.window.width, kit.window.normal_attr);
  int row = kit.screen.WhereY() + delta;
  if (row > kit.window.height) row = 1;
  if (row < 1) row = kit.window.height;
  kit.screen.GotoXY(kit.screen.WhereX(), row);
  PaintBar(kit, kit.window.width, kit.window.highlight);
  if (kit.sound_on) {
    if (delta == 1) {
      FallingSweep(kit.speaker);
    } else {
      RisingSweep(kit.speaker);
    }
  }
  return row;
}

void BarMenu(Kit& kit, std::uint8_t highlight) { BarMenuAt(kit, highlight, 1); }

void BarMenuAt(Kit& kit, std::uint8_t highlight, int row) {
  PlaceBar(kit, highlight, row);
  BarLoop(kit);
}

std::optional<int> ChooseFromList(Kit& kit, const ListChoice& list, std::span<const std::string_view> lines) {
  // The table and page numbers are set before OpenWindow, which draws the first page of a list
  // window itself. A single page makes BarLoop ignore the page keys, so a row of the window and a
  // line of the list keep the same number, counted from 1.
  kit.menu_lines.Clear();
  for (std::size_t i = 0; i < lines.size(); ++i) kit.menu_lines[static_cast<int>(i) + 1] = std::string(lines[i]);
  kit.page_count = 1;
  kit.current_page = 1;
  OpenWindow(kit, list.left, list.top, list.right, list.bottom, list.style.Listing());
  if (list.style.framed && !list.title.empty()) {
    const int column = list.left + (list.right - list.left + 1 - static_cast<int>(list.title.size())) / 2;
    kit.screen.FastWrite(column, list.top, list.title,
                         AttributeOf(kit, list.style.background, list.style.frame_colour));
  }
  const int last = std::max(static_cast<int>(lines.size()), 1);
  int row = std::clamp(list.initial_row, 1, last);
  for (;;) {
    BarMenuAt(kit, list.highlight, row);
    if (kit.last_key == keys::Enter) return kit.chosen_row;
    if (kit.last_key == keys::Esc || list.other_key == ListChoice::OtherKey::kCancels) return std::nullopt;
    row = list.other_key == ListChoice::OtherKey::kStays ? kit.chosen_row : std::clamp(list.initial_row, 1, last);
  }
}

// Lines break by count, not at blanks: with line_width 20 the 21st character starts the next row
// at the same column, and 0 means no breaks. Blanks take no pause. The cursor is left hidden.
void TypeText(Kit& kit, int column, int row, std::string_view text, int line_width, bool click, int delay_ms) {
  GotoAbsolute(kit.screen, column, row);
  int lines = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    kit.screen.Write(static_cast<std::uint8_t>(text[i]));
    if (line_width > 0 && (i + 1) % static_cast<std::size_t>(line_width) == 0) {
      ++lines;
      GotoAbsolute(kit.screen, column, row + lines);
    }
    if (text[i] != ' ' && delay_ms > 0) Delay(kit, delay_ms);
    if (click) Click(kit.speaker);
  }
  SetCursor(kit, CursorShape::kHidden);
}

void WriteCentred(Kit& kit, int row, std::string_view text, std::uint8_t attr) {
  const int column = (kit.screen.columns() - static_cast<int>(text.size())) / 2 + 1;
  kit.screen.FastWrite(std::max(column, 1), row, text, attr);
}

void MessageBox(Kit& kit, int row, std::string_view text, int delay_ms) {
  const ScreenLayer layer(kit);
  const int columns = kit.screen.columns();
  const int length = static_cast<int>(text.size());
  // On 80 columns a text of 100 gives 100 / 75 = 1 extra row and is typed as 76 and 24. Texts
  // shorter than 75 get a box fitted to them in the branch below.
  const int extra = length / (columns - 5);
  const std::string_view prompt = "Нажмите любую клавишу..."_cp;
  int left = 1, right = columns, line_width = columns - 4, text_left = 3;
  if (extra == 0) {
    // The window is three columns wider than the message, or than the key
    // prompt below it when that is longer, so the prompt never covers the frame.
    const int width = std::max(length, static_cast<int>(prompt.size()));
    left = (columns - width) / 2;
    right = left + width + 3;
    line_width = length;
    text_left = left + 2 + (width - length) / 2;
  }
  SetBrightBackgrounds(kit, true);
  OpenWindow(kit, left, row, right, row + extra + 3, kMessageWindow);
  TypeText(kit, text_left, row + 1, text, line_width, kit.sound_on, delay_ms);
  const int centre = (left + right) / 2;
  const int prompt_column = std::max(1, centre - static_cast<int>(prompt.size()) / 2 + 1);
  kit.screen.FastWrite(prompt_column, kit.window.top + extra + 1, prompt, 78);
  // KeyWaiting takes the key from the back end, so the key that closes the box does not reach the
  // caller's next read.
  while (!KeyWaiting(kit)) {
    if (kit.sound_on) DoubleChirp(kit.speaker, 5);
    Delay(kit, 10);
  }
}

YesNo AskYesNoOrEsc(Kit& kit, std::string_view prompt, char default_answer) {
  Screen& s = kit.screen;
  s.Write(prompt);
  s.Write("(Y/N) ? ");
  const int x = s.WhereX(), y = s.WhereY();
  s.Write(static_cast<std::uint8_t>(default_answer));
  SetCursor(kit, CursorShape::kHidden);
  std::uint8_t answer = 0;
  for (;;) {
    s.GotoXY(x, y);
    Key k = ReadKey(kit);
    // Extended codes overlap the letters: Shift-F6 has code 89, the same as 'Y'.
    std::uint8_t c = k.extended ? 0 : k.code;
    if (k == keys::Enter) c = static_cast<std::uint8_t>(default_answer);
    if (c >= 'a' && c <= 'z') c = static_cast<std::uint8_t>(c - 32);
    if (c == 0x92 || c == 0xE2) c = 'N';  // Т т
    if (c == 0x8D || c == 0xAD) c = 'Y';  // Н н
    if (c >= 'A' && c <= 'Z') {
      s.GotoXY(x, y);
      s.Write(c);
    }
    answer = c;
    // With 'Y' as the default the first key of any kind ends the question, and whatever is not Y,
    // Enter or Esc counts as No. With 'N' the loop waits for Y, N, Enter or Esc.
    if (default_answer == 'Y' || c == 'Y' || c == 'N' || c == 27) break;
  }
  SetCursor(kit, CursorShape::kNormal);
  if (answer == 'Y') return YesNo::kYes;
  return answer == 27 ? YesNo::kEscaped : YesNo::kNo;
}

bool AskYesNo(Kit& kit, std::string_view prompt, char default_answer) {
  return AskYesNoOrEsc(kit, prompt, default_answer) == YesNo::kYes;
}

void PressAnyKey(Kit& kit, std::uint8_t& key) {
  kit.screen.Write("Нажмите любую клавишу..."_cp);
  key = ReadKeyCode(kit);
}

std::uint8_t PressAnyKey(Kit& kit) {
  std::uint8_t key = 0;
  PressAnyKey(kit, key);
  return key;
}

// A true result means the key has been taken from the back end and now stands in last_key. When
// there is none, last_key_code becomes 0 and last_key keeps the earlier key.
bool KeyWaiting(Kit& kit) {
  kit.Flush();
  std::optional<Key> k = kit.backend.PollKey();
  if (!k) {
    kit.last_key_code = 0;
    return false;
  }
  kit.last_key = *k;
  kit.last_key_code = k->code;
  return true;
}

// Ordinary keys other than Esc are taken and dropped until a wanted key turns up or none is left.
// Arrows and other extended keys are returned as well as function keys.
std::uint8_t PollEscOrFunctionKey(Kit& kit) {
  kit.Flush();
  for (;;) {
    std::optional<Key> k = kit.backend.PollKey();
    if (!k) return 0;
    if (*k == keys::Esc) return 27;
    if (k->extended) return k->code;
  }
}

Key ReadKey(Kit& kit) {
  kit.Flush();
  return kit.backend.WaitKey();
}

std::uint8_t ReadKeyCode(Kit& kit) { return ReadKey(kit).code; }

void Delay(Kit& kit, int milliseconds) {
  kit.Flush();
  kit.backend.Sleep(milliseconds);
}

// Prepares what ProgressStep needs with the same row: 50 shaded cells on the line below the title,
// and red on black as the text attribute, which the steps draw with.
void ProgressTitle(Kit& kit, int row, std::string_view title) {
  SetColours(kit, Colour::kBlack, kit.window.foreground, kit.window.blink);
  const Rect& w = kit.screen.window();
  kit.screen.FastWrite(w.left, w.top + row - 1, title, kit.window.normal_attr);
  kit.screen.FastWrite(w.left, w.top + row, std::string(50, static_cast<char>(kLightShade)), kit.window.normal_attr);
  SetColours(kit, Colour::kBlack, Colour::kRed);
  SetCursor(kit, CursorShape::kHidden);
}

void ProgressStep(Kit& kit, int row, long done, long total) {
  // A total of 0 counts as finished rather than dividing by zero. The
  // hundredfold comes before the division so that exact halves stay exact.
  const long double hundredfold = total > 0 ? 100.0L * done / total : 100.0L;
  const long p = static_cast<long>(archive::RoundHalfEven(hundredfold));
  const Rect& w = kit.screen.window();
  const int y = w.top + row;
  // A block stands for 2 percent and the bar is redrawn on even values: 1 of 8 is 12.5, rounded to
  // 12, so 6 blocks; at 13 just the number changes. Blocks are not erased, so done should not fall
  // between calls.
  if (p % 2 == 0 && p > 1) {
    const long blocks = std::min(p / 2, 50L);
    kit.screen.FastWrite(w.left, y, std::string(static_cast<std::size_t>(blocks), static_cast<char>(kFullBlock)),
                         kit.screen.text_attr());
  }
  char percent[16];
  std::snprintf(percent, sizeof percent, "%3ld%%", p);
  kit.screen.FastWrite(w.left + 51, y, percent, kit.screen.text_attr());
}

void DrawGrid(Kit& kit, int column, int row, int column_count, int row_count,
              std::span<const std::uint8_t> column_widths, std::span<const std::uint8_t> row_heights, int grid_style) {
  column_count = std::clamp(column_count, 0, static_cast<int>(column_widths.size()));
  row_count = std::clamp(row_count, 0, static_cast<int>(row_heights.size()));
  if (column_count == 0 || row_count == 0) return;
  const FrameChars& c = kit.frame_styles[grid_style == 0 ? 1 : grid_style == 1 ? 2 : 5];
  const bool single_inside = grid_style >= 2;
  // Set 5 has double outer lines and holds no single vertical of its own, so the inner one is
  // given as a CP866 code.
  const std::uint8_t inner_vertical = single_inside ? 0xB3 : c[5];
  const std::uint8_t attr = kit.screen.text_attr();
  const Rect& w = kit.screen.window();
  int y = w.top + row - 1;
  // Each call draws one row and moves y down, so the calls must run from top to bottom. Widths
  // exclude the lines: columns of 3 and 2 make a row of 1 + 3 + 1 + 2 + 1 = 8 cells.
  auto line = [&](std::uint8_t first, std::uint8_t fill, std::uint8_t between, std::uint8_t last) {
    std::string text(1, static_cast<char>(first));
    for (int k = 0; k < column_count; ++k) {
      text.append(column_widths[static_cast<std::size_t>(k)], static_cast<char>(fill));
      text += static_cast<char>(k + 1 < column_count ? between : last);
    }
    kit.screen.FastWrite(w.left + column - 1, y++, text, attr);
  };
  line(c[0], c[4], c[6], c[2]);
  for (int r = 0; r < row_count; ++r) {
    for (int h = 0; h < row_heights[static_cast<std::size_t>(r)]; ++h) line(c[5], ' ', inner_vertical, c[5]);
    if (r + 1 == row_count) break;
    if (grid_style == 3 && r == 0) {
      line(0xCC, 0xCD, 0xD8, 0xB9);  // ╠ ═ ╪ ╣ under the heading row
    } else if (single_inside) {
      line(c[9], 0xC4, 0xC5, c[10]);
    } else {
      line(c[9], c[4], c[8], c[10]);
    }
  }
  line(c[1], c[4], c[7], c[3]);
}

}  // namespace screen
