#pragma once
// Which scoring one traveller gets when the director leaves the entry screen.

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "scorer/scoring/imps.h"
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

// What scoring one traveller leaves for its caller: the results the
// traveller expects (under matchpoints; nothing under IMPs), and the warning
// that its top is not the session's (CP866), for the screen to show.
struct ScoredTraveller {
  std::optional<int> results_expected;
  std::optional<std::string> top_warning;
};

// The director's marks of a fouled traveller: groups[i] (1..count) is the
// group of record i; records past the marks are in no group.
struct TravellerGroups {
  std::span<const std::uint8_t> groups;
  int count = 0;
};

// One traveller scored the way `scoring` says, as the entry screen scores it
// when the director leaves it: the IMPs from the average under the options,
// or the matchpoints on top (all lines, EW only, or within the groups). A
// traveller with fewer than two comparable results keeps its results.
ScoredTraveller ScoreTravellerAs(std::span<TravellerRecord> records, TravellerScoring scoring, const ImpOptions& imp,
                                 int session_top, TravellerGroups groups = {});

}  // namespace scorer
