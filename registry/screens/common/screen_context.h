#pragma once
// What every screen of the registry works with: the kit, the program state
// and the printer, and the few window and message helpers through which the
// screens reach the kit.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "common/screen/fields.h"
#include "common/screen/kit.h"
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

namespace colour {
inline constexpr int kBlack = 0, kBlue = 1, kGreen = 2, kCyan = 3, kRed = 4, kMagenta = 5, kBrown = 6,
                     kLightGrey = 7, kDarkGrey = 8, kLightBlue = 9, kLightGreen = 10, kLightCyan = 11,
                     kLightRed = 12, kYellow = 14, kWhite = 15;
}  // namespace colour

// The attribute byte of a background and a foreground colour.
constexpr std::uint8_t Attr(int background, int foreground) { return screen::MakeAttr(background, foreground); }

// A window look, named once and opened by name.
struct WindowStyle {
  int background = colour::kLightBlue;
  int foreground = colour::kWhite;
  bool framed = true;
  int frame_style = 2;
  int frame_colour = colour::kWhite;
  bool list = false;
};

inline constexpr WindowStyle kQuestionWindow{colour::kRed, colour::kYellow, true, 2, colour::kYellow, false};

// Opens the window (absolute corners, frame included).
void OpenStyledWindow(screen::Kit& kit, const screen::Rect& rect, const WindowStyle& style);
// The whole screen cleared in the background given, white text.
void ClearWhole(screen::Kit& kit, int background);
// The red message window, typed out quickly, until a key.
void ShowMessage(screen::Kit& kit, int row, std::string_view text);
// Text at an absolute place in an attribute.
void Put(screen::Kit& kit, int column, int row, std::string_view text, std::uint8_t attr);
// A field at an absolute place ending on the keys given (Enter and Esc when
// none are given).
screen::Field FieldAt(int column, int row, std::string_view prompt, int width, std::span<const screen::Key> exits = {},
                      int field_attr = -1);
// A number right-aligned in width columns.
std::string RightAligned(long value, std::size_t width);

}  // namespace registry
