#pragma once
// Which scoring one traveller gets when the director leaves the entry screen.

#include "scorer/session/traveller.h"

namespace scorer {

enum class TravellerScoring {
  kImps,         // the session scores by IMPs: always from the average
  kMatchpoints,  // on top, every line against every other
  kEwOnly,       // on top, the EW lines only (the screen left with F9)
  kGroups,       // on top, within the groups the director marked
};

// groups_used: the director marked groups on the screen; standard_exit: the
// screen was left with F10. Under IMPs neither matters. Groups take
// precedence over the key the screen was left with.
TravellerScoring ChooseTravellerScoring(ScoringMethod method, bool groups_used, bool standard_exit);

// A traveller not scored the standard way goes in the file's list of
// non-standard travellers.
inline bool IsNonStandard(TravellerScoring scoring) {
  return scoring == TravellerScoring::kEwOnly || scoring == TravellerScoring::kGroups;
}

}  // namespace scorer
