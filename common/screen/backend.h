#pragma once
// What a screen needs from the outside world: show the screen, hand over
// keys, wait, and tell the time. One implementation drives the terminal
// (terminal.h), another runs scripted keys on virtual time for tests
// (headless.h).

#include <cstdint>
#include <optional>

#include "common/screen/keys.h"
#include "common/screen/text_screen.h"

namespace screen {

class Backend {
 public:
  virtual ~Backend() = default;
  // Brings the display up to date with the screen, cursor included; only
  // the cells that changed since the last call are sent.
  virtual void Present(const Screen& screen) = 0;
  // Takes a waiting key, or nothing when none is waiting.
  virtual std::optional<Key> PollKey() = 0;
  // Waits for a key and takes it.
  virtual Key WaitKey() = 0;
  virtual void Sleep(int milliseconds) = 0;
  // Milliseconds from an arbitrary start, monotonic.
  virtual std::int64_t NowMs() = 0;
  // Rows the display has room for. A terminal may have fewer than the 50 of
  // the tall mode: a screen that needs more than 25 rows then keeps 25 and
  // scrolls its lines between its fixed rows (TallModeFor, viewport.h).
  virtual int DisplayRows() { return 50; }
};

}  // namespace screen
