/*
 * Draws the bottom rows of the entry screens straight into the cells, at the row the caller names.
 */
#include "scorer/screens/entry/entry_bars.h"

#include <string>

#include "common/archive/cp866.h"

namespace scorer {
namespace {

using namespace archive::literals;

constexpr std::string_view kInitialModeText = "Включен режим начального ввода"_cp;
// Blanks bring it to the 30 cells of the initial text, so that either one covers the other.
constexpr std::string_view kCorrectionModeText = "Включен режим коррекции       "_cp;
constexpr std::uint8_t kKeyBarAttr = 0x4E;  // yellow on red
constexpr std::uint8_t kKeyNameAttr = 0x4F;

}  // namespace

void DrawKeyBar(screen::Kit& kit, int row, std::span<const KeyBarItem> items) {
  int column = 1;
  // The row is blanked first, as the items need not fill it. Below, size() counts cells because
  // CP866 has one byte to a character.
  kit.screen.FastWrite(1, row, std::string(80, ' '), kKeyBarAttr);
  for (const auto& [name, what] : items) {
    kit.screen.FastWrite(column, row, name, kKeyNameAttr);
    column += static_cast<int>(name.size());
    kit.screen.FastWrite(column, row, what, kKeyBarAttr);
    column += static_cast<int>(what.size());
  }
}

void WriteEntryMode(screen::Kit& kit, int row, bool correction) {
  kit.screen.FastWrite(2, row, correction ? kCorrectionModeText : kInitialModeText,
                       correction ? kCorrectionModeAttr : kInitialModeAttr);
}

}  // namespace scorer
