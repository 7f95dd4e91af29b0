#pragma once
// A field of the screen kit at an absolute place, the other settings left
// at the kit's defaults.

#include <string_view>

#include "common/screen/fields.h"
#include "common/screen/kit.h"

namespace scorer {

inline screen::Field FieldAt(int column, int row, std::string_view prompt, int width) {
  screen::Field field;
  field.column = column;
  field.row = row;
  field.prompt = prompt;
  field.width = width;
  return field;
}

}  // namespace scorer

namespace scorer {

// A message in the red window, typed with the given delay per character,
// until a key is pressed.
void ShowMessage(screen::Kit& kit, int row, std::string_view text, int delay_ms = 0);

}  // namespace scorer
