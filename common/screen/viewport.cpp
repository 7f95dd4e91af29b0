/*
 * Each new top, from a key or the cursor, ends in ClampViewTop, so the other steps may overshoot
 * the screen; no state is kept here.
 */
#include "common/screen/viewport.h"

#include <algorithm>

namespace screen {

int ClampViewTop(int top, int screen_rows, int terminal_rows) {
  // With 50 rows on 25 lines the last top is 26. The outer max gives 1 when the screen fits, as
  // std::clamp needs its bounds in order.
  const int last_top = std::max(1, screen_rows - std::max(terminal_rows, 1) + 1);
  return std::clamp(top, 1, last_top);
}

int ViewTopFollowingCursor(int top, int screen_rows, int terminal_rows, int cursor_row) {
  if (cursor_row < top) top = cursor_row;
  if (cursor_row > top + terminal_rows - 1) top = cursor_row - terminal_rows + 1;
  return ClampViewTop(top, screen_rows, terminal_rows);
}

std::optional<int> ViewTopAfterKey(int top, int screen_rows, int terminal_rows, Key key) {
  // A page keeps one row of the last one in sight.
  const int page = std::max(1, terminal_rows - 1);
  int next = top;
  if (key == keys::Up) next = top - 1;
  else if (key == keys::Down) next = top + 1;
  else if (key == keys::PgUp) next = top - page;
  else if (key == keys::PgDn) next = top + page;
  else if (key == keys::Home) next = 1;
  else if (key == keys::End) next = screen_rows;
  else return std::nullopt;
  // End asks for the last row itself, 50, which comes back as 26.
  return ClampViewTop(next, screen_rows, terminal_rows);
}

Mode TallModeFor(int display_rows) { return display_rows >= RowsOf(Mode::k80x50) ? Mode::k80x50 : Mode::k80x25; }

}  // namespace screen
