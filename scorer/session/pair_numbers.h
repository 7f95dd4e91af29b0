#pragma once
// Pair numbers typed on the number screens: the check of a typed number
// against the congress list, and the line operations of the screens.

#include <span>
#include <string>
#include <vector>

#include "scorer/session/movement.h"

namespace scorer {

// The pair-number control: while on, a typed number is a congress number and
// stands for the index of that pair in the congress pair table.
struct PairNumberControl {
  bool on = true;
  std::vector<int> congress_numbers;  // congress number of pair index 1.. at [0]..
};

enum class PairCheck { kAccepted, kUnknown };
struct PairLookup {
  PairCheck check = PairCheck::kAccepted;
  int value = 0;  // the index found, or the number itself
};

// Numbers above 0 and -1 (the fictitious pair) are looked up; 0 and other
// negative numbers pass as they are, and so does everything while the
// control is off. kUnknown: no pair of the congress has the number.
PairLookup LookUpPair(const PairNumberControl& control, int typed);

// F1/F2: the NS (or EW) number of every row r becomes 100 * line + r.
void SpreadLine(Seating& rows, bool ns, int line);
// F3/F4: every row takes the NS (or EW) number of the row below it, the last
// row the one the first row had.
void ShiftUp(Seating& rows, bool ns);
// The numbers 1..999 that occur more than once over every field, ascending.
std::vector<int> RepeatedNumbers(const std::vector<Seating>& sections);
// "Повторяющийся номер !" with the numbers, four places each, and
// "Поправьте..." (CP866): the refusal of the number screens and of the pair
// numbers typed on the entry screen.
std::string RepeatedNumbersMessage(const std::vector<int>& repeated);

}  // namespace scorer
