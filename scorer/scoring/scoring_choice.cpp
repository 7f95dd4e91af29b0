/*
 * Picks the scoring of one traveller from the session's method and the way the screen was left,
 * then applies it: results are written into the caller's records, while the expected results and
 * the top warning are returned.
 */
#include "scorer/scoring/scoring_choice.h"

#include <vector>

#include "scorer/scoring/matchpoints.h"

namespace scorer {

TravellerScoring ChooseTravellerScoring(ScoringMethod method, bool groups_used, bool standard_exit) {
  if (method == ScoringMethod::kImps) return TravellerScoring::kImps;
  if (groups_used) return TravellerScoring::kGroups;
  return standard_exit ? TravellerScoring::kMatchpoints : TravellerScoring::kEwOnly;
}

ScoredTraveller ScoreTravellerAs(std::span<TravellerRecord> records, TravellerScoring scoring, const ImpOptions& imp,
                                 int session_top, TravellerGroups groups) {
  ScoredTraveller scored;
  if (scoring == TravellerScoring::kImps) {
    ScoreTravellerIMP(records, imp);
    return scored;
  }
  // Counted before the branch, since the top warning and all three matchpoint scorings draw on the
  // same figures.
  const MatchpointFigures figures = CountMatchpointFigures(records);
  scored.top_warning = TopWarning(figures.top, session_top);
  if (scoring == TravellerScoring::kGroups) {
    std::vector<std::uint8_t> marks(groups.groups.begin(), groups.groups.end());
    // Two marks for three records become 1, 1, 0; surplus marks are cut.
    marks.resize(records.size(), 0);
    ScoreTravellerGroups(records, marks, groups.count, figures);
  } else if (scoring == TravellerScoring::kMatchpoints) {
    ScoreTravellerMP(records, figures);
  } else {
    ScoreTravellerEW(records, figures);
  }
  scored.results_expected = figures.expected;
  return scored;
}

}  // namespace scorer
