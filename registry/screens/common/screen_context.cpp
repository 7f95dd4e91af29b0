/*
 * Thin helpers between the registry's screens and the screen kit: they compute window places on an
 * 80-column screen, open and clear, print at absolute positions and fill in field descriptions.
 * TypedWarning is the one with a flow of its own, typing its text character by character while it
 * watches the keyboard.
 */
#include "registry/screens/common/screen_context.h"

#include <algorithm>

#include "common/archive/cp866.h"
#include "common/screen/sound.h"

namespace registry {

using namespace archive::literals;

// A question of 20 characters gives width 34 and columns 24 to 57. One of 70 would need 84, so the
// width is cut to 80 and the window starts in column 1.
screen::Rect QuestionRect(std::string_view question) {
  const int width = std::min(80, static_cast<int>(question.size()) + 14);
  const int left = std::max(1, (80 - width) / 2 + 1);
  return {left, 12, left + width - 1, 14};
}

void OpenStyledWindow(screen::Kit& kit, const screen::Rect& r, const screen::WindowStyle& style) {
  screen::OpenWindow(kit, r.left, r.top, r.right, r.bottom, style);
}

void ClearWhole(screen::Kit& kit, screen::Colour background) {
  screen::ClearScreenWith(kit, background, screen::Colour::kWhite);
}

void ShowMessage(screen::Kit& kit, int row, std::string_view text) { screen::MessageBox(kit, row, text, 10); }

void TypedWarning(screen::Kit& kit, int row, std::string_view text, int delay_ms) {
  const std::string_view prompt = "Нажмите любую клавишу..."_cp;
  const int width = static_cast<int>(std::max(text.size(), prompt.size())) + 4;
  const int left = std::max(1, (80 - width) / 2 + 1);
  const screen::ScreenLayer layer(kit);
  OpenStyledWindow(kit, {left, row, std::min(80, left + width - 1), row + 3}, screen::kMessageWindow);
  // The width is at least the text plus 4, so this unsigned subtraction cannot wrap. A text of 10
  // under the prompt of 24 gives width 28 and starts 9 columns right of the window's edge.
  const int text_left = left + 2 + static_cast<int>(width - 4 - text.size()) / 2;
  bool skipped = false;
  for (std::size_t i = 0; i < text.size() && !skipped; ++i) {
    kit.screen.FastWrite(text_left + static_cast<int>(i), row + 1, text.substr(i, 1), kit.window.normal_attr);
    if (text[i] == ' ') continue;
    if (kit.sound_on) screen::Click(kit.speaker);
    screen::Delay(kit, delay_ms);
    skipped = screen::KeyWaiting(kit);  // a key ends the warning at once
  }
  // A key that cut the typing short also counts as the answer, so the prompt and the second wait
  // are left out.
  if (!skipped) {
    screen::WriteCentred(kit, row + 2, prompt, kit.window.normal_attr);
    while (!screen::KeyWaiting(kit)) screen::Delay(kit, 10);
  }
}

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

}  // namespace registry
