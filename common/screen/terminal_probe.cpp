// A small program on the terminal back end for the tmux test: it draws a
// frame with Cyrillic text, then writes every key it gets to the file named
// by its argument ("<code> <extended>" per line) and on the screen, until it
// gets 'x'; 'T' switches to the 80x50 mode with "верх" on row 1 and "низ" on
// row 50 and the cursor hidden, and back to 80x25. Its process id goes to the file named by the
// argument + ".pid".

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "common/archive/cp866.h"
#include "common/screen/kit.h"
#include "common/screen/terminal.h"

int main(int argc, char** argv) {
  using namespace archive::literals;
  if (argc < 2) return 2;
  std::ofstream log(argv[1]);
  std::ofstream(std::string(argv[1]) + ".pid") << ::getpid() << std::endl;
  screen::TerminalBackend terminal;
  screen::SilentSpeaker speaker;
  screen::Kit kit(terminal, speaker);
  screen::InitScreens(kit);
  screen::SetBrightBackgrounds(kit, true);
  screen::ClearScreen(kit, screen::Colour::kLightBlue);
  screen::OpenWindow(
      kit, 5, 3, 45, 7,
      screen::DoubleFrame(screen::Colour::kBlue, screen::Colour::kWhite, screen::Colour::kYellow).Shadowed());
  kit.screen.Write("Привет, мир! ♥♦♣♠ √ ░▒▓█ ←↑→↓"_cp);
  screen::WriteCentred(kit, 12, "Нажимайте клавиши"_cp, 0x9E);
  int line = 0;
  for (;;) {
    screen::Key k = screen::ReadKey(kit);
    log << int(k.code) << ' ' << (k.extended ? 1 : 0) << std::endl;
    if (k == screen::Char('x')) break;
    if (k == screen::Char('T')) {  // 80x50 and back
      if (kit.screen.mode() == screen::Mode::k80x50) {
        screen::SetMode(kit, screen::Mode::k80x25);
        continue;
      }
      screen::SetMode(kit, screen::Mode::k80x50);
      screen::SetCursor(kit, screen::CursorShape::kHidden);
      kit.screen.FastWrite(1, 1, "верх"_cp, 0x1F);
      kit.screen.FastWrite(1, 50, "низ"_cp, 0x1F);
      continue;
    }
    const std::string text = "key " + screen::KeyName(k) + "          ";
    kit.screen.FastWrite(2, 14 + line, archive::ToCp866(text), 0x9F);
    line = (line + 1) % 8;
  }
  return 0;
}
