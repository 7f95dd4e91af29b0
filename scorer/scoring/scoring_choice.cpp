/*
 * Picks a traveller's scoring by early returns: IMPs first, then marked groups, and the exit key
 * only when neither applies.
 */
#include "scorer/scoring/scoring_choice.h"

namespace scorer {

TravellerScoring ChooseTravellerScoring(ScoringMethod method, bool groups_used, bool standard_exit) {
  if (method == ScoringMethod::kImps) return TravellerScoring::kImps;
  if (groups_used) return TravellerScoring::kGroups;
  return standard_exit ? TravellerScoring::kMatchpoints : TravellerScoring::kEwOnly;
}

}  // namespace scorer
