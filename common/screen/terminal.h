#pragma once
// The terminal back end through ncursesw. The screen is drawn in the top-left
// corner of the terminal with each CP866 byte as its Unicode glyph and the 16
// colours as colour pairs (bright backgrounds when blinking is off; bold and
// blink stand in on terminals with 8 colours). Only changed cells are sent.
// A terminal narrower than the current mode shows a note asking to enlarge it
// until it is wide enough. A terminal of fewer lines than the mode (80x50 on
// 25 lines) shows the lines there are: the view follows the cursor, and while
// the cursor is hidden Up, Down, PgUp, PgDn, Home and End scroll it. The terminal is restored when the object goes
// and on every signal that ends the program.

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "common/screen/backend.h"

namespace screen {

class TerminalBackend : public Backend {
 public:
  // The process's terminal (stdin / stdout).
  TerminalBackend();
  // Another terminal: output to out, input from in, terminal type term
  // (benchmarks draw on /dev/null this way). Signal handlers are not set.
  TerminalBackend(std::FILE* out, std::FILE* in, const std::string& term);
  ~TerminalBackend() override;
  TerminalBackend(const TerminalBackend&) = delete;
  TerminalBackend& operator=(const TerminalBackend&) = delete;

  void Present(const Screen& screen) override;
  std::optional<Key> PollKey() override;
  Key WaitKey() override;
  void Sleep(int milliseconds) override;
  std::int64_t NowMs() override;
  int DisplayRows() override;

  // Cells sent by the last Present and in all.
  long cells_sent_last() const;
  long cells_sent_total() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// Puts the terminal back as it was found (safe to call more than once and
// from a signal's last moments). Programs call it before printing a run-time
// error report.
void RestoreTerminal();

}  // namespace screen
