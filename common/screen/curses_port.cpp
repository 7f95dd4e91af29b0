#include "common/screen/curses_port.h"

#ifndef NCURSES_WIDECHAR
// Must stand before curses.h, which declares the wide-character calls only when it is set.
#define NCURSES_WIDECHAR 1
#endif
#include <curses.h>

namespace bridge_curses {

namespace {

// Text-mode colour number -> curses colour.
constexpr short kCursesColour[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                    COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};
int g_colour_mode = 0;

void SetUpColours() {
  g_colour_mode = 0;
  if (!has_colors() || start_color() == ERR) return;
  if (COLORS >= 16 && COLOR_PAIRS > 256) {
    g_colour_mode = 16;
    for (int attr = 0; attr < 256; ++attr) {
      const int fg = attr & 15, bg = attr >> 4;
      // Pair 0 is curses' own default, so attributes are shifted by one. Attribute 0x1E becomes
      // pair 31: foreground 14 maps to COLOR_YELLOW + 8, background 1 to COLOR_BLUE.
      init_extended_pair(attr + 1, kCursesColour[fg & 7] + (fg & 8), kCursesColour[bg & 7] + (bg & 8));
    }
  } else if (COLOR_PAIRS > 64) {
    g_colour_mode = 8;
    for (int bg = 0; bg < 8; ++bg)
      for (int fg = 0; fg < 8; ++fg)
        init_pair(static_cast<short>(1 + bg * 8 + fg), kCursesColour[fg], kCursesColour[bg]);
  }
}

}  // namespace

struct Terminal {
  SCREEN* screen;
};

Terminal* Start(std::FILE* out, std::FILE* in, const char* type) {
  SCREEN* s = newterm(type, out, in);
  if (s == nullptr) return nullptr;
  set_term(s);
  raw();
  noecho();
  nonl();
  keypad(stdscr, FALSE);
  meta(stdscr, TRUE);
  intrflush(stdscr, FALSE);
  SetUpColours();
  // Until a screen is resumed after endwin(), ncurses takes it for a
  // terminfo program's and flushes its output at every cursor move: a key
  // cost four writes to the terminal. Leaving and resuming it once here
  // puts it in its running state, where each refresh goes out in one write.
  endwin();
  refresh();
  return new Terminal{s};
}

void Stop(Terminal* t) {
  if (t == nullptr) return;
  // endwin acts on the current screen, so this one is selected first.
  set_term(t->screen);
  endwin();
  delscreen(t->screen);
  delete t;
}

void EndWin() { endwin(); }
int ColourMode() { return g_colour_mode; }

void Put(int row, int column, char32_t ch, unsigned flags, int pair) {
  wchar_t wc[2] = {static_cast<wchar_t>(ch), 0};
  attr_t a = A_NORMAL;
  if (flags & kBlink) a |= A_BLINK;
  if (flags & kBold) a |= A_BOLD;
  if (flags & kReverse) a |= A_REVERSE;
  cchar_t cc;
  // The short argument cannot hold pairs above 32767; the full number goes through the last
  // argument, an ncurses extension.
  setcchar(&cc, wc, a, static_cast<short>(pair > 32767 ? 0 : pair), &pair);
  mvadd_wch(row, column, &cc);
}

void PutText(int row, int column, const char* utf8) { mvaddstr(row, column, utf8); }
void Erase() { erase(); }
void SetCursor(int visibility) { curs_set(visibility); }
void Move(int row, int column) { move(row, column); }
void Refresh() { refresh(); }
void Resize(int rows, int columns) { resizeterm(rows, columns); }
int Lines() { return LINES; }
int Columns() { return COLS; }

}  // namespace bridge_curses
