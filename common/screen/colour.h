#pragma once
// The sixteen text-mode colours, named once for both programs. An attribute
// byte is background * 16 + foreground (MakeAttr).

#include <cstdint>

#include "common/screen/text_screen.h"

namespace screen {

enum class Colour : std::uint8_t {
  kBlack = 0,
  kBlue = 1,
  kGreen = 2,
  kCyan = 3,
  kRed = 4,
  kMagenta = 5,
  kBrown = 6,
  kLightGray = 7,
  kDarkGray = 8,
  kLightBlue = 9,
  kLightGreen = 10,
  kLightCyan = 11,
  kLightRed = 12,
  kLightMagenta = 13,
  kYellow = 14,
  kWhite = 15,
};

// Blinking text shows only while bright backgrounds are off.
enum class Blink : std::uint8_t { kSteady, kBlinking };

constexpr int ColourNumber(Colour c) { return static_cast<int>(c); }

constexpr std::uint8_t MakeAttr(Colour background, Colour foreground) {
  return MakeAttr(ColourNumber(background), ColourNumber(foreground));
}

}  // namespace screen
