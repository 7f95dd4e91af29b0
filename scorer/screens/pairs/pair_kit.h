#pragma once
// The few calls of the screen kit the pair screens make, behind names that
// say what they are for.

#include <cstdint>
#include <span>
#include <string_view>

#include "common/screen/fields.h"
#include "common/screen/kit.h"

namespace scorer::pair_kit {

inline constexpr int kBlack = 0, kBlue = 1, kCyan = 3, kRed = 4, kMagenta = 5, kBrown = 6, kDarkGrey = 8,
                     kLightGreen = 10, kLightCyan = 11, kYellow = 14, kWhite = 15;

constexpr std::uint8_t Attr(int background, int foreground) {
  return static_cast<std::uint8_t>(background * 16 + foreground);
}

struct Box {
  int left, top, right, bottom;
  int background, foreground;
  int frame_style;  // 0: no frame
  int frame_colour;
  bool list = false;  // a list window: its lines come from kit.MenuLines
};

inline void OpenBox(screen::Kit& kit, const Box& b) {
  screen::OpenWindow(kit, b.left, b.top, b.right, b.bottom, b.background, b.foreground, b.frame_style != 0, b.list,
                     false, b.frame_style, b.frame_colour, 0);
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

}  // namespace scorer::pair_kit
