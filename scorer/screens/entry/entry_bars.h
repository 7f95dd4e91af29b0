#pragma once
// The two bottom rows the entry screens share: the key bar on the last row
// and the mode line above it.

#include <cstdint>
#include <span>
#include <string_view>
#include <utility>

#include "common/screen/kit.h"

namespace scorer {

// A key's name (shown bright) and what it does.
using KeyBarItem = std::pair<std::string_view, std::string_view>;

inline constexpr std::uint8_t kInitialModeAttr = 0x1A;     // light green on blue
inline constexpr std::uint8_t kCorrectionModeAttr = 0x1C;  // light red on blue

// The key bar across the whole row, yellow on red with the names in white.
void DrawKeyBar(screen::Kit& kit, int row, std::span<const KeyBarItem> items);
// "Включен режим начального ввода" or "... коррекции" at column 2 of row.
void WriteEntryMode(screen::Kit& kit, int row, bool correction);

}  // namespace scorer
