#pragma once
// The director's compensation under matchpoints, run once a session is
// completely entered: a pair that sat out a board, or received an adjusted
// score of 60 % or more, gets its own session percentage on that board where
// the rules call for it.

#include <array>
#include <span>
#include <vector>

#include "scorer/scoring/totals.h"

namespace scorer {

struct CompensationFigures {
  int top = 0;            // session top
  int boards_played = 0;  // boards of the session
};

inline constexpr int kCompensatedRecordsMax = 30;  // records of one pair looked at

// The pairs flagged when a correction starts: those whose session total is
// above 60 % of the maximum total (top x boards). Indexed by pair number;
// without a maximum no pair is flagged.
std::array<bool, kMaxPairs + 1> PairsAboveSixtyPercent(const PairTotals& totals, int maximum_total);

// Pairs 1..pairs that need the compensation: a total not above 60 % of
// boards x top (whole-number arithmetic), a pair flagged as above 60 % for
// the session, or a pair that played fewer boards than the session but at
// least one. flagged is indexed by pair number and may be shorter.
std::vector<int> PairsNeedingCompensation(const PairTotals& totals, int pairs, const CompensationFigures& figures,
                                          std::span<const bool> flagged);

// Compensation for one pair on the travellers in memory; totals are those of
// the running standings (RebuildTotals without `all`), and the pair's entries
// are rebuilt and corrected. Returns the travellers changed, to be written
// back. Nothing happens without a top.
std::vector<int> ApplyCompensation(int pair, SessionTravellers& session, PairTotals& totals,
                                   const CompensationFigures& figures, bool flagged);

}  // namespace scorer
