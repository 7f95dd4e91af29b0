#pragma once
// The deal of a board beside the entry screens (F7): lines 2 .. 15 of its
// record of the deal file, suits shown as suit characters, white on green,
// from column 44 to the right edge, on the 14 rows above the last.

#include <optional>

#include "common/archive/deal_file.h"
#include "common/screen/kit.h"

namespace scorer {

// The window keeps the screen it covers while it is shown; hiding it, or the
// end of its owner, puts that screen back.
class DealWindow {
 public:
  explicit DealWindow(screen::Kit& kit) : kit_(kit) {}
  bool shown() const { return covered_.has_value(); }
  // Shown again over a redrawn screen, it keeps that screen instead.
  void Show(const archive::DealLines& deal);
  void Hide() { covered_.reset(); }

 private:
  screen::Kit& kit_;
  std::optional<screen::ScreenLayer> covered_;
};

}  // namespace scorer
