#pragma once
// Matchpoints on top: every ordinary result of a traveller is compared with
// the other ordinary results, and adjusted results are allowed for by the
// Neuberg formula so that a board is worth the same top whatever the number
// of comparable results. The results go into the records' 6-byte reals.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>

#include "scorer/session/traveller.h"

namespace scorer {

// The figures of one scoring of a traveller.
struct MatchpointFigures {
  int expected = 0;  // N, results expected on the traveller
  int top = 0;       // top of this traveller, 2N - 2 when complete
  int adjusted = 0;  // a, records that take no part in comparisons
};

// A record entered with the adjusted notation that has no pairs and the code
// 10000 (the fictitious record among them): it is not a result of the board.
bool IsEmptyRecord(const TravellerRecord& record);
bool IsOrdinaryRecord(const TravellerRecord& record);

// N = R and top = 2R - 2, each empty record lowering N by 1 and top by 2, each
// other record that is not ordinary counting as adjusted.
MatchpointFigures CountMatchpointFigures(std::span<const TravellerRecord> records);

// The warning shown when the traveller's top is not the session's (CP866);
// nothing when they agree.
std::optional<std::string> TopWarning(int top, int session_top);

// MatchpointPercentages and SetAdjustedMatchpoints come with traveller.h.

// Standard scoring (F10). Returns false, leaving the records alone, when
// fewer than two records are not adjusted.
bool ScoreTravellerMP(std::span<TravellerRecord> records, const MatchpointFigures& figures);
// EW-only scoring (F9): EW results from the comparison, NS results untouched.
bool ScoreTravellerEW(std::span<TravellerRecord> records, const MatchpointFigures& figures);
// Scoring of a fouled traveller by groups of records: groups[i] (1..group_count)
// is the group of record i, and results are compared within a group only.
void ScoreTravellerGroups(std::span<TravellerRecord> records, std::span<const std::uint8_t> groups, int group_count,
                          const MatchpointFigures& figures);

}  // namespace scorer
