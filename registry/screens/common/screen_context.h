#pragma once
// What every screen of the registry works with: the kit, the program state
// and the printer, and the few window and message functions through which
// the screens reach the kit.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "common/archive/text.h"
#include "common/screen/colour.h"
#include "common/screen/fields.h"
#include "common/screen/kit.h"
#include "common/screen/window_style.h"
#include "registry/players/program_state.h"

namespace registry {

// Where a printout goes. The registry's printer settings come with the
// printer utility; until a port is given the printer is not ready, and
// everything printed goes to its file only.
class PrinterPort {
 public:
  virtual ~PrinterPort() = default;
  virtual bool Ready() = 0;
  virtual void Send(std::string_view bytes) = 0;
  // A printer someone has to switch on; a file takes the bytes as it is.
  virtual bool PrintsOnPaper() const { return true; }
};

class NoPrinter : public PrinterPort {
 public:
  bool Ready() override { return false; }
  void Send(std::string_view) override {}
};

struct ScreenContext {
  screen::Kit& kit;
  ProgramState& state;
  PrinterPort& printer;
};

// Opens the window (absolute corners, frame included).
void OpenStyledWindow(screen::Kit& kit, const screen::Rect& rect, const screen::WindowStyle& style);
// A red question window on row 12, centred and wide enough for the question
// and its "(Y/N) ? N".
screen::Rect QuestionRect(std::string_view question);
// The whole screen cleared in the background given, white text.
void ClearWhole(screen::Kit& kit, screen::Colour background);
// The red message window, typed out quickly, until a key.
void ShowMessage(screen::Kit& kit, int row, std::string_view text);
// A warning typed out slowly in the red message window; a key pressed
// while it is typed ends it at once, else it waits for a key.
void TypedWarning(screen::Kit& kit, int row, std::string_view text, int delay_ms);
// Text at an absolute place in an attribute.
void Put(screen::Kit& kit, int column, int row, std::string_view text, std::uint8_t attr);
// A field at an absolute place ending on the keys given (Enter and Esc when
// none are given).
screen::Field FieldAt(int column, int row, std::string_view prompt, int width, std::span<const screen::Key> exits = {},
                      int field_attr = -1);
// A number right-aligned in width columns.
using archive::RightAligned;

}  // namespace registry
