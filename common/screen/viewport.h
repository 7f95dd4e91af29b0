#pragma once
// A screen taller than the terminal (the 80x50 mode on a terminal of fewer
// lines) is shown in the lines there are. The terminal back end keeps the
// first screen row it shows; these rules move it.

#include <optional>

#include "common/screen/keys.h"
#include "common/screen/text_screen.h"

namespace screen {

// The first row shown (1-based), kept within the screen.
int ClampViewTop(int top, int screen_rows, int terminal_rows);
// The first row shown once the cursor on cursor_row must be in sight.
int ViewTopFollowingCursor(int top, int screen_rows, int terminal_rows, int cursor_row);
// The first row shown after a key that scrolls the view (Up, Down, PgUp,
// PgDn, Home, End); nothing for any other key.
std::optional<int> ViewTopAfterKey(int top, int screen_rows, int terminal_rows, Key key);

// The mode of a screen whose lines need more than 25 rows: 80x50 when the
// display has room for its 50 rows, else 80x25, in which the screen scrolls.
Mode TallModeFor(int display_rows);

}  // namespace screen
