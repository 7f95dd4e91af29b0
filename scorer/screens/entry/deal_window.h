#pragma once
// The deal of a board beside the entry screens (F7): lines 2 .. 15 of its
// record of the deal file, suits shown as suit characters, white on green,
// from column 44 to the right edge, on the 14 rows above the last.

#include "common/archive/deal_file.h"

namespace screen {
class Kit;
}

namespace scorer {

// Saves the screen under the window into slot (and the next slot on 50
// rows) and shows the deal; HideDeal with the same slot puts the screen back.
void ShowDeal(screen::Kit& kit, const archive::DealLines& deal, int slot);
void HideDeal(screen::Kit& kit, int slot);

}  // namespace scorer
