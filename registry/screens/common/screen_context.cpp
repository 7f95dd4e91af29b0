#include "registry/screens/common/screen_context.h"

namespace registry {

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
  return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

}  // namespace registry
