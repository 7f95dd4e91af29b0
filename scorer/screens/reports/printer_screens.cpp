#include "scorer/screens/reports/printer_screens.h"

#include <algorithm>

#include "common/archive/cp866.h"
#include "common/screen/fields.h"
#include "common/screen/kit.h"
#include "common/screen/sound.h"

namespace scorer {

using namespace archive::literals;

namespace {

using enum screen::Colour;

bool Escaped(const screen::EditResult& r) { return r.key == screen::keys::Esc; }

void NotReadyAtCursor(screen::Kit& kit) { kit.screen.Write("Принтер не готов !"_cp); }

bool SendJob(Printer& printer, std::string_view bytes) {
  bool ok = printer.Send(bytes);
  return printer.EndJob() && ok;
}

}  // namespace

void SetPageLength(screen::Kit& kit, Printer& printer) {
  const screen::ScreenLayer layer(kit);
  screen::OpenWindow(kit, 5, 12, 75, 15, screen::SingleFrame(kMagenta, kWhite, kWhite));
  int lines = std::clamp<int>(printer.state().page_length, 1, kMaxPageLength);
  screen::Field field{7, 13, "Введите длину страницы "_cp, 3};
  auto result = screen::EditInt(kit, field, lines, 1, kMaxPageLength);
  if (!Escaped(result)) printer.state().page_length = static_cast<std::int16_t>(lines);
  if (!Escaped(result) && printer.Ready()) {
    kit.screen.GotoXY(5, 2);
    bool off = screen::AskYesNo(kit, "Отключить контроль конца бумаги ( нормально включен ) "_cp, 'Y');
    printer.state().paper_end_off = off;
    std::string bytes = off ? PaperEndOffCommand() : std::string();
    bytes += PageLengthCommand(lines);
    if (!bytes.empty() && !SendJob(printer, bytes)) NotReadyAtCursor(kit);
  }
}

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
      if (printer.Ready()) SendJob(printer, RightMarginCommand(right));
    }
  }
}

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
  // Printing into a file needs nobody at a printer: only a file that cannot
  // be written is reported.
  const bool on_paper = printer.PrintsOnPaper();
  if (!on_paper && printer.Ready()) return true;
  const screen::ScreenLayer layer(kit);
  screen::OpenWindow(kit, 26, 14, 54, 22, screen::DoubleFrame(kRed, kWhite, kYellow));
  const auto& w = kit.screen.window();
  bool esc = false;
  if (on_paper) {
    kit.screen.GotoXY(4, 2);
    kit.screen.Write(" Включите принтер"_cp);
    kit.screen.GotoXY(2, 3);
    kit.screen.Write("и нажмите любую клавишу"_cp);
    kit.screen.FastWrite(w.left + 12, w.top + 4, " OK ", screen::MakeAttr(kBlack, kYellow));
    esc = screen::ReadKey(kit) == screen::keys::Esc;
    if (!esc && printer.Ready()) return true;
  }
  kit.screen.FastWrite(w.left + 4, w.top + 6, "  Принтер не готов !"_cp,
                       kit.screen.bright_backgrounds()
                           ? screen::MakeAttr(kRed, kWhite)
                           : static_cast<std::uint8_t>(0x80 | screen::MakeAttr(kRed, kWhite)));
  if (!esc) {
    if (kit.sound_on) {
      screen::PlayTune(kit.speaker, 5, 5);
    } else {
      screen::Delay(kit, 3000);
    }
  }
  return false;
}

void ShowPrinterNotReady(screen::Kit& kit, int column, int row, std::uint8_t key, screen::Colour background,
                         screen::Colour foreground) {
  kit.screen.FastWrite(column, row, "Принтер не готов !"_cp, screen::MakeAttr(background, foreground));
  if (key == 27) return;
  if (kit.sound_on) {
    screen::PlayTune(kit.speaker, 5, 5);
  } else {
    screen::Delay(kit, 3000);
  }
}

}  // namespace scorer
