#pragma once
// The window both programs show before a printout to ask that the printer be
// switched on, and its report of a printer that is not ready.

#include <functional>

namespace screen {

class Kit;

// A printer on paper (a device or a command) is asked for: a red window at
// column 26, row 14 with " Включите принтер", "и нажмите любую клавишу" and
// " OK ", then one key (Esc cancels) and the printer's status from ready.
// A printer file needs nobody at a printer and is asked nothing. When the
// printer is not ready "  Принтер не готов !" stands in the window with the
// error signal (sound on) or a 3-second pause, unless the key was Esc.
// True when the printout may go out; the screen under the window is back.
bool AskPrinterSwitchedOn(Kit& kit, bool prints_on_paper, const std::function<bool()>& ready);
// The signal that goes with "Принтер не готов !": the error tune when the
// sound is on, else a 3-second pause.
void SignalPrinterNotReady(Kit& kit);

}  // namespace screen
