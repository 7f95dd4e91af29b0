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
//   screen::PushScreen(kit, 1);
//   screen::SetBrightBackgrounds(kit, true);
//   screen::OpenWindow(kit, 20, 9, 60, 11, 4, 14, true, false, true, 2, 14, 0);
//   kit.screen.GotoXY(2, 1);
//   if (screen::AskYesNo(kit, "Продолжить "_cp, 'N')) ...
//   screen::PopScreen(kit, 1);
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
// byte is background * 16 + foreground.
//
// Other headers of the kit: keys.h (key codes), text_screen.h (cells),
// menu.h (pull-down menu), fields.h (field editors), pick.h (pick lists and
// the directory pick list), sound.h (speaker, signals, tunes).

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/screen/backend.h"
#include "common/screen/keys.h"
#include "common/screen/sound.h"
#include "common/screen/text_screen.h"

namespace screen {

// Lines numbered from 1 that a list window shows one per row (MenuLines).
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
  int background = 0, foreground = 15;
  std::uint8_t normal_attr = 15;  // background * 16 + foreground
  std::uint8_t highlight = 79;    // attribute of the selection bar
  int frame_style = 0, frame_colour = 15, shadow_colour = 0;
  bool framed = false, shadowed = false, list_window = false;
  int columns = 80, rows = 25;  // screen size in use
};

// The window as SaveWindowState keeps it: outer rectangle when framed.
struct SavedWindow {
  std::uint8_t right = 0, bottom = 0, left = 0, top = 0;
  int foreground = 15, background = 0, frame_colour = 15, shadow_colour = 0;
  std::uint8_t frame_style = 0;
  std::uint8_t cursor_column = 1, cursor_row = 1;
  std::uint8_t width = 0, height = 0, height_copy = 0;
  bool shadowed = false, framed = false, list_window = false;
};

// One save slot: the cells of 80 x 25 (in the 50-row mode the lower half of
// the screen goes into the next slot) and a window state.
struct ScreenSlot {
  std::array<Cell, 80 * 25> cells{};
  SavedWindow window;
  bool saved = false;
};

inline constexpr int kSlotCount = 6;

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
  std::array<ScreenSlot, kSlotCount> slots;
  std::vector<Cell> row_buffer;  // SaveRow / RestoreRow
  std::array<FrameChars, 7> frame_styles = kFrameStyles;

  // Selection-bar state.
  int ChosenRow = 1;
  std::uint8_t LastKey = 0;  // character code, or scan code of an extended key
  Key last_key;              // the same key with its extended flag
  int CurrentPage = 1;
  int PageCount = 1;
  LineTable MenuLines;

  bool SoundOn = false;
};

// Start-up: slots emptied, defaults set (80 x 25, black background, white
// text, highlight 79, ChosenRow = CurrentPage = PageCount = 1, bright
// backgrounds off), the whole screen opened as an unframed window in black.
void InitScreens(Kit& kit);

// Switches the text mode (80x25, 80x50, 40x25) and opens the whole screen.
void SetMode(Kit& kit, Mode mode);

// Windows and colours.
void OpenWindow(Kit& kit, int left, int top, int right, int bottom, int background, int foreground,
                bool framed, bool listWindow, bool shadowed, int frameStyle, int frameColour,
                int shadowColour);
void DrawFrame(Kit& kit, int left, int top, int right, int bottom, int frameStyle);
void SetColours(Kit& kit, int background, int foreground);
void SetBrightBackgrounds(Kit& kit, bool on);
void ClearScreen(Kit& kit, int background);
void ClearScreenWith(Kit& kit, int background, int foreground);
void SetCursor(Kit& kit, CursorShape shape);

// Save and restore.
void SaveScreen(Kit& kit, int n);
void RestoreScreen(Kit& kit, int n);
void SaveWindowState(Kit& kit, int n);
void RestoreWindowState(Kit& kit, int n);
void PushScreen(Kit& kit, int n);
void PopScreen(Kit& kit, int n);
void SaveRow(Kit& kit, int row);
void RestoreRow(Kit& kit, int row);

// Selection bar and lists.
void PaintBar(Kit& kit, int width, std::uint8_t attribute);
void DrawListPage(Kit& kit, int firstLine);
void PlaceBar(Kit& kit, std::uint8_t highlight, int row);
int MoveBar(Kit& kit, int delta);
void BarMenu(Kit& kit, std::uint8_t highlight);
// The same loop with the bar starting on another row (PlaceBar (highlight,
// row), then the loop of BarMenu).
void BarMenuAt(Kit& kit, std::uint8_t highlight, int row);

// Text and questions.
void TypeText(Kit& kit, int column, int row, std::string_view text, int lineWidth, bool click,
              int delayMs);
void MessageBox(Kit& kit, int row, std::string_view text, int delayMs);
// defaultAnswer is 'Y' or 'N'.
bool AskYesNo(Kit& kit, std::string_view prompt, char defaultAnswer);
// The same question for callers that must tell Esc from N: Esc gives
// kEscaped (AskYesNo takes it for no).
enum class YesNo { kYes, kNo, kEscaped };
YesNo AskYesNoOrEsc(Kit& kit, std::string_view prompt, char defaultAnswer);
void PressAnyKey(Kit& kit, std::uint8_t& key);
std::uint8_t PressAnyKey(Kit& kit);
bool KeyWaiting(Kit& kit);
std::uint8_t PollEscOrFunctionKey(Kit& kit);
std::uint8_t ReadKeyCode(Kit& kit);
// The next key with its extended flag (flushes the screen first). Unlike
// KeyWaiting and BarMenu it leaves LastKey alone.
Key ReadKey(Kit& kit);
// Flushes the screen and waits.
void Delay(Kit& kit, int milliseconds);

// Text at an absolute row, centred on the screen width, in attr.
void WriteCentred(Kit& kit, int row, std::string_view text, std::uint8_t attr);

// Progress and grids.
void ProgressTitle(Kit& kit, int row, std::string_view title);
void ProgressStep(Kit& kit, int row, long done, long total);
void DrawGrid(Kit& kit, int column, int row, int columnCount, int rowCount,
              std::span<const std::uint8_t> columnWidths, std::span<const std::uint8_t> rowHeights,
              int gridStyle);

inline constexpr std::string_view kPressAnyKeyUtf8 = "Нажмите любую клавишу...";

}  // namespace screen
