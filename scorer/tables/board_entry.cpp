/*
 * Places a table's result in the session's records. RecordOfPairs finds the position at which the
 * movement seats the two pairs, VulnerabilityOfBoard gives the sides' vulnerability, and
 * EnterBoardResult uses both to score the result and store it.
 */
#include "scorer/tables/board_entry.h"

#include <stdexcept>
#include <string>

#include "scorer/deals/deal.h"
#include "scorer/entry/notation.h"

namespace scorer::tables {

std::optional<int> RecordOfPairs(const MovementTable& movement, int records, int traveller, SeatPair pairs) {
  // A zero pair number is refused at once, so it cannot match a movement entry that holds zeros.
  if (pairs.ns == 0 || pairs.ew == 0) return std::nullopt;
  for (int r = 1; r <= records; ++r)
    if (MovementTable::Holds(traveller, r) && movement.at(traveller, r) == pairs) return r;
  return std::nullopt;
}

BoardVulnerability VulnerabilityOfBoard(int board) {
  const deals::Vulnerability v = deals::StandardVulnerability(board);
  return {v == deals::Vulnerability::kNorthSouth || v == deals::Vulnerability::kBoth,
          v == deals::Vulnerability::kEastWest || v == deals::Vulnerability::kBoth};
}

int EnterBoardResult(std::span<TravellerRecord> records, std::span<std::string> contracts, int position,
                     const BoardResult& result, BoardVulnerability vulnerability, ScoringMethod method,
                     int session_top) {
  // Both spans are checked before anything is written, so a bad position leaves records and
  // contracts untouched.
  if (position < 1 || static_cast<std::size_t>(position) > records.size() ||
      static_cast<std::size_t>(position) > contracts.size())
    throw std::out_of_range("record outside the traveller");
  const int ns_score = NsScore(result, vulnerability.ns, vulnerability.ew);
  // The finished text of a typed ordinary score: the NS points in full.
  const std::string text = std::to_string(ns_score);
  // The one-record span keeps TakeTexts away from the other records.
  TakeTexts(records.subspan(static_cast<std::size_t>(position) - 1, 1), std::span<const std::string>(&text, 1), method,
            session_top);
  contracts[static_cast<std::size_t>(position) - 1] = ContractText(result);
  return ns_score;
}

}  // namespace scorer::tables
