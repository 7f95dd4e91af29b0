/*
 * Asks for the printer settings in small windows laid over the menu and passes the answers on to
 * the Printer. Page length and margins are stored in the printer's state as soon as they are
 * answered, even when the printer is not ready, and the commands for them are sent only after a
 * readiness check. Esc keeps the stored value of the question it leaves. The remaining functions
 * reset the printer, ask for it to be switched on and report that it is not ready.
 */
#include "scorer/screens/reports/printer_screens.h"

#include <algorithm>

#include "common/archive/cp866.h"
#include "common/screen/fields.h"
#include "common/screen/kit.h"
#include "common/screen/printer_prompt.h"

namespace scorer {

using namespace archive::literals;

namespace {

using enum screen::Colour;

bool Escaped(const screen::EditResult& r) { return r.key == screen::keys::Esc; }

void NotReadyAtCursor(screen::Kit& kit) { kit.screen.Write("Принтер не готов !"_cp); }

// EndJob stands first so that the job is closed even after a failed Send; the result is true only
// when both succeeded.
bool SendJob(Printer& printer, std::string_view bytes) {
  bool ok = printer.Send(bytes);
  return printer.EndJob() && ok;
}

}  // namespace

void SetPageLength(screen::Kit& kit, Printer& printer) {
  const screen::ScreenLayer layer(kit);
  screen::OpenWindow(kit, 5, 12, 75, 15, screen::SingleFrame(kMagenta, kWhite, kWhite));
  // The stored length may lie outside the range of the question, so it is brought into 1 to
  // kMaxPageLength before it is proposed.
  int lines = std::clamp<int>(printer.state().page_length, 1, kMaxPageLength);
  screen::Field field{7, 13, "Введите длину страницы "_cp, 3};
  auto result = screen::EditInt(kit, field, lines, 1, kMaxPageLength);
  if (!Escaped(result)) printer.state().page_length = static_cast<std::int16_t>(lines);
  if (!Escaped(result) && printer.Ready()) {
    kit.screen.GotoXY(5, 2);
    bool off = screen::AskYesNo(kit, "Отключить контроль конца бумаги ( нормально включен ) "_cp, 'Y');
    printer.state().paper_end_off = off;
    // Both commands travel in one job. PageLengthCommand is empty up to 60 lines, so with 60 lines
    // and the answer "no" there is nothing to send and no job is opened; 61 lines give ESC "C"
    // with the byte 3Dh.
    std::string bytes = off ? PaperEndOffCommand() : std::string();
    bytes += PageLengthCommand(lines);
    if (!bytes.empty() && !SendJob(printer, bytes)) NotReadyAtCursor(kit);
  }
}

// Each margin is stored and sent by itself, so Esc on the right one leaves the left one in force.
void SetMargins(screen::Kit& kit, Printer& printer) {
  const screen::ScreenLayer layer(kit);
  screen::OpenWindow(kit, 12, 14, 68, 17, screen::SingleFrame(kMagenta, kWhite, kWhite));
  auto& state = printer.state();
  int left = std::clamp<int>(state.left_margin, 0, 78);
  screen::Field left_field{14, 15, "Введите размер левого поля "_cp, 3};
  auto result = screen::EditInt(kit, left_field, left, 0, 78);
  if (!Escaped(result)) state.left_margin = static_cast<std::int16_t>(left);
  // A printer that is not ready ends the item after its first question.
  if (!Escaped(result) && printer.Ready()) {
    SendJob(printer, LeftMarginCommand(left));
    int right = std::clamp<int>(state.right_margin, 4, state.right_limit);
    screen::Field right_field{14, 16, "Введите размер правого поля  "_cp, 3};
    result = screen::EditInt(kit, right_field, right, 4, state.right_limit);
    if (!Escaped(result)) {
      state.right_margin = static_cast<std::int16_t>(right);
      // Readiness is asked again because the printer may have gone off while the second question
      // was open.
      if (printer.Ready()) SendJob(printer, RightMarginCommand(right));
    }
  }
}

// Row and column place the upper left corner; with the defaults the window covers columns 25 to 74
// and rows 9 to 11. The state is not touched here, as Printer::SetLineSpacing takes the line count
// itself.
void SetLineSpacing(screen::Kit& kit, Printer& printer, int row, int column) {
  const screen::ScreenLayer layer(kit);
  screen::OpenWindow(kit, column, row, column + 49, row + 2, screen::DoubleFrame(kLightBlue, kWhite, kYellow));
  int lines = std::clamp<int>(printer.state().page_length, kMinSheetLines, kMaxSheetLines);
  screen::Field field{column + 3, row + 1, "Введите число строк на листе (45 - 110) "_cp, 3};
  auto result = screen::EditInt(kit, field, lines, kMinSheetLines, kMaxSheetLines);
  if (!Escaped(result) && !printer.SetLineSpacing(lines)) NotReadyAtCursor(kit);
}

void ResetPrinterItem(screen::Kit& kit, Printer& printer) {
  if (!printer.Reset(true)) NotReadyAtCursor(kit);
}

bool AskPrinterReady(screen::Kit& kit, Printer& printer) {
  // Readiness is handed over as a call and not as a value, so it can be checked after the operator
  // has had time to act.
  return screen::AskPrinterSwitchedOn(kit, printer.PrintsOnPaper(), [&printer] { return printer.Ready(); });
}

void ShowPrinterNotReady(screen::Kit& kit, int column, int row, std::uint8_t key, screen::Colour background,
                         screen::Colour foreground) {
  kit.screen.FastWrite(column, row, "Принтер не готов !"_cp, screen::MakeAttr(background, foreground));
  // 27 is the code of Esc: the notice is still drawn, but the signal is left out.
  if (key != 27) screen::SignalPrinterNotReady(kit);
}

}  // namespace scorer
