/*
 * Builds the kit for interface tests and reads screen cells back as UTF-8 for comparison.
 */
#include "common/screen/test_ui.h"

#include "common/archive/cp866.h"

namespace screen {

TestUi::TestUi(Mode mode) : kit(backend, speaker, mode) {
  InitScreens(kit);  // starts in 80 x 25
  if (mode != Mode::k80x25) SetMode(kit, mode);
}

std::string TestUi::Text(int column, int row, int count) const {
  std::string out;
  for (int k = 0; k < count; ++k) {
    std::uint8_t ch = kit.screen.At(column + k, row).ch;
    // A zero byte reads as a blank, just as the terminal draws it.
    archive::AppendUtf8(ch == 0 ? U' ' : archive::kCp866ToUnicode[ch], out);
  }
  return out;
}

}  // namespace screen
