#pragma once
// The number screens: first-round seating of Mitchell sections (or of
// several sections), of a single Howell section, the seating of one board set
// of a hand-entered movement, and the pair numbers of one traveller.

#include <string>
#include <vector>

#include "common/screen/kit.h"
#include "scorer/session/movement.h"
#include "scorer/session/pair_numbers.h"

namespace scorer {

enum class NumberScreenMode { kInitialSeating = 1, kHowellSeating = 2, kOtherSeating = 3, kTraveller = 4 };

struct NumberScreen {
  NumberScreenMode mode = NumberScreenMode::kInitialSeating;
  std::vector<Seating> sections;  // the rows of every section: congress numbers in, pair indexes out
  int seated_section = 1;         // kOtherSeating: the one section on the screen
  std::vector<int> travellers;    // kOtherSeating and kTraveller: the travellers named in the title
  int pairs = 0;                  // highest number a field takes while the control is off
};

enum class NumberScreenEnd { kStored, kBrokenOff };

// kStored: `screen.sections` holds the numbers to keep, turned into pair
// indexes by the control (numbers typed while it was off stay as typed),
// free of repeats; the control is on again.
// kBrokenOff: the director left without saving; the numbers are not to be used.
NumberScreenEnd RunNumberScreen(screen::Kit& kit, NumberScreen& screen, PairNumberControl& control);

// The check of one typed number, with the message window for an unknown one:
// Esc there switches the control off and keeps the number; any other key
// gives 0, the number refused.
PairLookup ControlPairNumber(screen::Kit& kit, PairNumberControl& control, int typed);

}  // namespace scorer
