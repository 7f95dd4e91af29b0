#pragma once
// The screen kit: the state every screen shares (Kit) and the window, bar,
// message, question, progress and grid helpers over it.
//
// Usage in a program:
//
//   screen::TerminalBackend terminal;             // common/screen/terminal.h
//   screen::AlsaSpeaker speaker;                  // common/screen/alsa_speaker.h
//   screen::Kit kit(terminal, speaker);
//   screen::InitScreens(kit);
//   ...
//   {
//     const screen::ScreenLayer layer(kit);       // what the window covers
//     screen::SetBrightBackgrounds(kit, true);
//     screen::OpenWindow(kit, 20, 9, 60, 11, screen::kMessageWindow.Shadowed());
//     kit.screen.GotoXY(2, 1);
//     if (screen::AskYesNo(kit, "Продолжить "_cp, 'N')) ...
//   }                                             // comes back here
//
// Usage in a test (common/screen/test_ui.h):
//
//   screen::TestUi ui;
//   ui.Press("Y", screen::keys::F10);
//   RunMyScreen(ui.kit);
//   EXPECT_THAT(ui.Row(23), HasSubstr("Выход"));
//
// Texts are CP866 bytes. Coordinates are 1-based, column first; those called
// absolute count from the screen's top-left corner, the cursor's are relative
// to the current window. Colours are the 16 text-mode colours, an attribute
// byte is background * 16 + foreground (colour.h names them).
//
// Other headers of the kit: colour.h (Colour), window_style.h (WindowStyle
// and its presets), keys.h (key codes), text_screen.h (cells),
// menu.h (pull-down menu), fields.h (field editors), pick.h (pick lists and
// the directory pick list), sound.h (speaker, signals, tunes).

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/screen/backend.h"
#include "common/screen/colour.h"
#include "common/screen/keys.h"
#include "common/screen/sound.h"
#include "common/screen/text_screen.h"
#include "common/screen/window_style.h"

namespace screen {

// Lines numbered from 1 that a list window shows one per row (menu_lines).
// Reading a line never set gives an empty line; writing one grows the table.
class LineTable {
 public:
  std::string& operator[](int line);
  const std::string& Get(int line) const;
  int size() const { return static_cast<int>(lines_.size()); }  // highest line set
  void Clear() { lines_.clear(); }

 private:
  std::vector<std::string> lines_;  // lines_[0] is line 1
};

// The current window: inner rectangle (absolute), colours and frame.
struct WindowState {
  int left = 1, top = 1, right = 80, bottom = 25;
  int width = 80, height = 25;
  Colour background = Colour::kBlack, foreground = Colour::kWhite;
  Blink blink = Blink::kSteady;
  std::uint8_t normal_attr = 15;  // background * 16 + foreground
  std::uint8_t highlight = 79;    // attribute of the selection bar
  FrameStyle frame_style = FrameStyle::kBlank;
  Colour frame_colour = Colour::kWhite, shadow_colour = Colour::kBlack;
  bool framed = false, shadowed = false, list_window = false;
  int columns = 80, rows = 25;  // screen size in use
};

// Frame styles 0..6, eleven CP866 characters each: top-left, bottom-left,
// top-right, bottom-right, horizontal, vertical, junction down, junction up,
// cross, junction right, junction left.
using FrameChars = std::array<std::uint8_t, 11>;
extern const std::array<FrameChars, 7> kFrameStyles;

class Kit {
 public:
  Kit(Backend& backend, Speaker& speaker, Mode mode = Mode::k80x25);
  Kit(const Kit&) = delete;
  Kit& operator=(const Kit&) = delete;

  // Sends the screen to the back end (only the changed cells go out).
  void Flush() { backend.Present(screen); }

  Screen screen;
  Backend& backend;
  Speaker& speaker;

  WindowState window;
  std::array<FrameChars, 7> frame_styles = kFrameStyles;

  // Selection-bar state.
  int chosen_row = 1;
  // Character code, or scan code of an extended key; 0 after KeyWaiting
  // found no key.
  std::uint8_t last_key_code = 0;
  Key last_key;  // the last key with its extended flag
  int current_page = 1;
  int page_count = 1;
  LineTable menu_lines;

  bool sound_on = false;
};

// Start-up: defaults set (80 x 25, black background, white
// text, highlight 79, chosen_row = current_page = page_count = 1, bright
// backgrounds off), the whole screen opened as an unframed window in black.
void InitScreens(Kit& kit);

// Switches the text mode (80x25, 80x50, 40x25) and opens the whole screen.
void SetMode(Kit& kit, Mode mode);

// Windows and colours.
// The rectangle is absolute and includes the frame when there is one.
void OpenWindow(Kit& kit, int left, int top, int right, int bottom, const WindowStyle& style);
void DrawFrame(Kit& kit, int left, int top, int right, int bottom, FrameStyle style);
void SetColours(Kit& kit, Colour background, Colour foreground, Blink blink = Blink::kSteady);
void SetBrightBackgrounds(Kit& kit, bool on);
void ClearScreen(Kit& kit, Colour background);
void ClearScreenWith(Kit& kit, Colour background, Colour foreground);
void SetCursor(Kit& kit, CursorShape shape);

// The whole screen as it stands (text mode, cells, window, cursor) kept by
// its owner, so that nothing run while it is held can overwrite it; put
// back when the owner says (ScreenLayer puts it back at the end of a scope).
class ScreenCopy {
 public:
  explicit ScreenCopy(const Kit& kit) : screen_(kit.screen), window_(kit.window) {}
  void Restore(Kit& kit) const {
    kit.screen = screen_;
    kit.window = window_;
  }

 private:
  Screen screen_;
  WindowState window_;
};

// What a window covers, kept by the one that opens it: made before the
// window is drawn, it puts the screen (cells, text mode, window, cursor)
// back when it goes out of scope, whatever path the window leaves by
// (return, Esc, an exception). Each opener holds its own copy, so no other
// screen can overwrite it.
//
//   {
//     screen::ScreenLayer layer(kit);
//     screen::OpenWindow(kit, 20, 9, 60, 11, screen::kMessageWindow);
//     ...
//   }  // the screen under the window is back
class ScreenLayer {
 public:
  explicit ScreenLayer(Kit& kit) : kit_(kit), covered_(kit) {}
  ~ScreenLayer() {
    if (restores_) covered_.Restore(kit_);
  }
  ScreenLayer(const ScreenLayer&) = delete;
  ScreenLayer& operator=(const ScreenLayer&) = delete;

  // Brings the covered screen back now (a window that redraws on it); the
  // end of the scope still brings it back.
  void Restore() const { covered_.Restore(kit_); }
  // Leaves what stands when the scope ends (a screen that hands its result
  // on to the next one).
  void Keep() { restores_ = false; }

 private:
  Kit& kit_;
  ScreenCopy covered_;
  bool restores_ = true;
};

// Runs draw under a layer of its own: what it draws goes when it returns.
//   const int chosen = screen::InLayer(kit, [&] { return ChooseRow(kit, ...); });
template <typename Draw>
auto InLayer(Kit& kit, Draw&& draw) {
  const ScreenLayer layer(kit);
  return draw();
}

// One row of the current window kept to be put back (a prompt written over
// a key line).
class RowCopy {
 public:
  RowCopy(const Kit& kit, int row);  // row relative to the window
  void Restore(Kit& kit) const;

 private:
  int row_ = 0, left_ = 0;
  std::vector<Cell> cells_;
};

// Selection bar and lists.
void PaintBar(Kit& kit, int width, std::uint8_t attribute);
void DrawListPage(Kit& kit, int first_line);
void PlaceBar(Kit& kit, std::uint8_t highlight, int row);
int MoveBar(Kit& kit, int delta);
void BarMenu(Kit& kit, std::uint8_t highlight);
// The same loop with the bar starting on another row (PlaceBar (highlight,
// row), then the loop of BarMenu).
void BarMenuAt(Kit& kit, std::uint8_t highlight, int row);

// A pop-up list of lines to choose one from with the bar.
struct ListChoice {
  int left = 1, top = 1, right = 80, bottom = 25;  // absolute, frame included
  WindowStyle style;                               // shown as a list window whatever its list_window
  std::string_view title{};                        // centred in the top frame line, in the frame's colours
  std::uint8_t highlight = 79;                     // the bar
  int initial_row = 1;                             // kept within the lines
  // A key that ends the bar other than Enter and Esc (Left, Right, Ins, the
  // function keys, Ctrl-C): kCancels takes it for Esc; kStays goes on with
  // the bar where it stands; kRestarts goes on with the bar on initial_row.
  enum class OtherKey : std::uint8_t { kCancels, kStays, kRestarts };
  OtherKey other_key = OtherKey::kCancels;
};

// Fills menu_lines with the lines (one page), opens the window and runs the
// bar: Enter gives the row chosen (1 = first line), Esc nothing. The caller
// keeps the screen (a ScreenLayer) around it.
std::optional<int> ChooseFromList(Kit& kit, const ListChoice& list, std::span<const std::string_view> lines);

// Text and questions.
void TypeText(Kit& kit, int column, int row, std::string_view text, int line_width, bool click, int delay_ms);
void MessageBox(Kit& kit, int row, std::string_view text, int delay_ms);
// default_answer is 'Y' or 'N'.
bool AskYesNo(Kit& kit, std::string_view prompt, char default_answer);
// The same question for callers that must tell Esc from N: Esc gives
// kEscaped (AskYesNo takes it for no).
enum class YesNo { kYes, kNo, kEscaped };
YesNo AskYesNoOrEsc(Kit& kit, std::string_view prompt, char default_answer);
void PressAnyKey(Kit& kit, std::uint8_t& key);
std::uint8_t PressAnyKey(Kit& kit);
bool KeyWaiting(Kit& kit);
std::uint8_t PollEscOrFunctionKey(Kit& kit);
std::uint8_t ReadKeyCode(Kit& kit);
// The next key with its extended flag (flushes the screen first). Unlike
// KeyWaiting and BarMenu it leaves last_key_code alone.
Key ReadKey(Kit& kit);
// Flushes the screen and waits.
void Delay(Kit& kit, int milliseconds);

// Text at an absolute row, centred on the screen width, in attr.
void WriteCentred(Kit& kit, int row, std::string_view text, std::uint8_t attr);

// Progress and grids.
void ProgressTitle(Kit& kit, int row, std::string_view title);
void ProgressStep(Kit& kit, int row, long done, long total);
void DrawGrid(Kit& kit, int column, int row, int column_count, int row_count,
              std::span<const std::uint8_t> column_widths, std::span<const std::uint8_t> row_heights, int grid_style);

inline constexpr std::string_view kPressAnyKeyUtf8 = "Нажмите любую клавишу...";

}  // namespace screen
