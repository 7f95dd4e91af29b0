#pragma once
// The few calls of the screen kit the pair screens make, behind names that
// say what they are for.

#include <cstdint>
#include <span>
#include <string_view>

#include "common/screen/colour.h"
#include "common/screen/fields.h"
#include "common/screen/kit.h"
#include "common/screen/window_style.h"

namespace pairs::pair_kit {

using enum screen::Colour;

constexpr std::uint8_t Attr(screen::Colour background, screen::Colour foreground) {
  return screen::MakeAttr(background, foreground);
}

// Text at an absolute place.
inline void Put(screen::Kit& kit, int column, int row, std::string_view text, std::uint8_t attr) {
  kit.screen.FastWrite(column, row, text, attr);
}

inline screen::Field FieldAt(int column, int row, std::string_view prompt, int width,
                             std::span<const screen::Key> exits = {}) {
  screen::Field f;
  f.column = column;
  f.row = row;
  f.prompt = prompt;
  f.width = width;
  f.exit_keys = exits;
  return f;
}

}  // namespace pairs::pair_kit
