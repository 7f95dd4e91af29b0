/*
 * Thin helpers between the registry's screens and the screen kit: they fix shared choices such as
 * white text on a cleared screen, and work out positions from the text to be shown.
 */
#include "registry/screens/common/screen_context.h"

#include <algorithm>

namespace registry {

screen::Rect QuestionRect(std::string_view question) {
  // One byte is one column here. A question of 22 characters gives a width of 36, so the window
  // runs from column 22 to 57; a very long one starts at column 1.
  const int width = static_cast<int>(question.size()) + 14;
  const int left = std::max(1, (80 - width) / 2);
  return {left, 12, left + width - 1, 14};
}

void OpenStyledWindow(screen::Kit& kit, const screen::Rect& r, const screen::WindowStyle& style) {
  screen::OpenWindow(kit, r.left, r.top, r.right, r.bottom, style);
}

void ClearWhole(screen::Kit& kit, screen::Colour background) {
  screen::ClearScreenWith(kit, background, screen::Colour::kWhite);
}

void ShowMessage(screen::Kit& kit, int row, std::string_view text) { screen::MessageBox(kit, row, text, 10); }

void Put(screen::Kit& kit, int column, int row, std::string_view text, std::uint8_t attr) {
  kit.screen.FastWrite(column, row, text, attr);
}

screen::Field FieldAt(int column, int row, std::string_view prompt, int width, std::span<const screen::Key> exits,
                      int field_attr) {
  screen::Field f;
  f.column = column;
  f.row = row;
  f.prompt = prompt;
  f.width = width;
  f.exit_keys = exits;
  f.field_attr = field_attr;
  return f;
}

std::string RightAligned(long value, std::size_t width) {
  std::string text = std::to_string(value);
  // A number wider than the column is returned whole, not cut: 7 in width 3 gives two blanks and
  // the digit, 1234 stays four characters.
  return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

}  // namespace registry
