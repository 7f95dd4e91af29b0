#pragma once
// The few ncursesw calls the terminal back end makes. curses.h declares a
// global `struct screen`, which clashes with our namespace, so it is only
// included by curses_port.cpp and nothing here mentions either.

#include <cstdio>

namespace bridge_curses {

struct Terminal;

// newterm on out / in in raw mode without echo; colour pairs for all 256
// attributes when the terminal has 16 colours, for 64 with 8 colours.
Terminal* Start(std::FILE* out, std::FILE* in, const char* type);
void Stop(Terminal* t);
void EndWin();
int ColourMode();  // 16, 8 or 0 (no colour)

enum Flags : unsigned { kBlink = 1, kBold = 2, kReverse = 4 };
void Put(int row, int column, char32_t ch, unsigned flags, int pair);
void PutText(int row, int column, const char* utf8);
void Erase();
void SetCursor(int visibility);  // 0 hidden, 1 normal, 2 block
void Move(int row, int column);
void Refresh();
void Resize(int rows, int columns);
int Lines();
int Columns();

}  // namespace bridge_curses
