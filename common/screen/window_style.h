#pragma once
// How a window looks, named once: frame styles, the window style and the
// presets the screens open their windows with.
//
//   screen::OpenWindow(kit, 20, 9, 60, 11, screen::kMessageWindow.Shadowed());
//   screen::OpenWindow(kit, 1, 1, 80, 25, screen::Plain(kBlue, kWhite));

#include <cstdint>

#include "common/screen/colour.h"

namespace screen {

// The seven frame styles (see kFrameStyles). kBlank is an invisible frame
// that still takes its cells.
enum class FrameStyle : std::uint8_t {
  kBlank = 0,                  // eleven blanks
  kSingle = 1,                 // ┌ ┐ └ ┘
  kDouble = 2,                 // ╔ ╗ ╚ ╝ with ╦ ╩ ╬ junctions
  kSingleOpenTop = 3,          // ├ ┤ on top: hangs under a box above
  kSingleOpenLeft = 4,         // ┬ ┴ on the left: stands beside a box to the left
  kDoubleSingleJunctions = 5,  // ╔ ╗ ╚ ╝ with ╤ ╧ ╪ ╟ ╢
  kDoubleCrossUp = 6,          // ╔ ╗ ╚ ╝ with ╬ as the junction up
};

// How a window looks: colours, frame, shadow, and whether it shows the
// menu lines. Name a style once (the presets below, or Plain / SingleFrame /
// DoubleFrame with Shadowed / Listing) and open windows by that name.
struct WindowStyle {
  Colour background = Colour::kBlack;
  Colour foreground = Colour::kWhite;
  bool framed = false;
  FrameStyle frame = FrameStyle::kBlank;
  Colour frame_colour = Colour::kWhite;
  bool shadowed = false;
  Colour shadow_colour = Colour::kBlack;  // background of the shadow
  bool list_window = false;               // shows menu_lines from line 1

  constexpr WindowStyle Shadowed() const {
    WindowStyle s = *this;
    s.shadowed = true;
    return s;
  }
  constexpr WindowStyle Listing() const {
    WindowStyle s = *this;
    s.list_window = true;
    return s;
  }
};

// No frame, no shadow.
constexpr WindowStyle Plain(Colour background, Colour foreground) {
  return {.background = background, .foreground = foreground};
}
constexpr WindowStyle SingleFrame(Colour background, Colour foreground, Colour frame_colour) {
  return {.background = background,
          .foreground = foreground,
          .framed = true,
          .frame = FrameStyle::kSingle,
          .frame_colour = frame_colour};
}
constexpr WindowStyle DoubleFrame(Colour background, Colour foreground, Colour frame_colour) {
  return {.background = background,
          .foreground = foreground,
          .framed = true,
          .frame = FrameStyle::kDouble,
          .frame_colour = frame_colour};
}

// Yellow on red in a yellow double frame: MessageBox and the warnings.
inline constexpr WindowStyle kMessageWindow = DoubleFrame(Colour::kRed, Colour::kYellow, Colour::kYellow);

}  // namespace screen
