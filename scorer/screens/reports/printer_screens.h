#pragma once
// The printer items of the menu and the printer checks of the printouts.

#include <cstdint>

#include "common/screen/colour.h"
#include "scorer/reports/printer.h"

namespace screen {
class Kit;
}

namespace scorer {

// "Страница": page length (1..127) and, when the printer is ready, the
// paper-end control; ESC "C" goes out only for more than 60 lines.
void SetPageLength(screen::Kit& kit, Printer& printer);
// "Поля": left (0..78) and right (4..80) margins; Esc on the left skips both.
void SetMargins(screen::Kit& kit, Printer& printer);
// "Плотность": lines per sheet (45..110) and the line spacing from it.
void SetLineSpacing(screen::Kit& kit, Printer& printer, int row = 9, int column = 25);
// "Отменить все".
void ResetPrinterItem(screen::Kit& kit, Printer& printer);

// Asks to switch the printer on when the printouts go to a device or a
// command; true when it is ready after the key. Printing into a file asks
// nothing and is refused only when the file cannot be written.
bool AskPrinterReady(screen::Kit& kit, Printer& printer);
// "Принтер не готов !" at an absolute place; unless key is Esc, the error
// signal (sound on) or a 3-second wait.
void ShowPrinterNotReady(screen::Kit& kit, int column, int row, std::uint8_t key, screen::Colour background,
                         screen::Colour foreground);

}  // namespace scorer
