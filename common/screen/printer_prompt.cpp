/*
 * Decides whether a printout may start, waiting for a key first when it goes to paper, and shows
 * and signals a printer that is not ready. The status is read at most once: before the window for
 * a file, after the key for paper, and not at all after Esc.
 */
#include "common/screen/printer_prompt.h"

#include <cstdint>

#include "common/archive/cp866.h"
#include "common/screen/keys.h"
#include "common/screen/kit.h"
#include "common/screen/sound.h"

namespace screen {

using namespace archive::literals;
using enum Colour;

namespace {

// Blinking when the screen shows no bright backgrounds.
std::uint8_t NotReadyAttr(const Kit& kit) {
  const std::uint8_t attr = MakeAttr(kRed, kWhite);
  return kit.screen.bright_backgrounds() ? attr : static_cast<std::uint8_t>(0x80 | attr);
}

}  // namespace

void SignalPrinterNotReady(Kit& kit) {
  if (kit.sound_on) {
    PlayTune(kit.speaker, 5, 5);
  } else {
    Delay(kit, 3000);
  }
}

bool AskPrinterSwitchedOn(Kit& kit, bool prints_on_paper, const std::function<bool()>& ready) {
  if (!prints_on_paper && ready()) return true;
  // Made before the window opens, so that both returns below put the screen back.
  const ScreenLayer layer(kit);
  OpenWindow(kit, 26, 14, 54, 22, DoubleFrame(kRed, kWhite, kYellow));
  const auto& w = kit.screen.window();
  bool esc = false;
  if (prints_on_paper) {
    kit.screen.GotoXY(4, 2);
    kit.screen.Write(" Включите принтер"_cp);
    kit.screen.GotoXY(2, 3);
    kit.screen.Write("и нажмите любую клавишу"_cp);
    // FastWrite counts from the screen's corner, GotoXY from inside the frame: with the frame at
    // column 26, w.left is 27 and this lands on column 39.
    kit.screen.FastWrite(w.left + 12, w.top + 4, " OK ", MakeAttr(kBlack, kYellow));
    esc = ReadKey(kit) == keys::Esc;
    if (!esc && ready()) return true;
  }
  kit.screen.FastWrite(w.left + 4, w.top + 6, "  Принтер не готов !"_cp, NotReadyAttr(kit));
  if (!esc) SignalPrinterNotReady(kit);
  return false;
}

}  // namespace screen
