#pragma once
// A table's confirmed board as the entry screen would put it into the
// session: the NS score typed as its finished line text and taken into the
// record by the entry's own TakeTexts, the contract text into the record's
// contract; the record found by the pairs the movement seats there.

#include <optional>
#include <span>
#include <string>

#include "scorer/session/session_state.h"
#include "scorer/session/traveller.h"
#include "scorer/tables/board_form.h"

namespace scorer::tables {

// The record (1 .. records) of traveller t that the movement gives to these
// pairs; nothing when no record of it seats them (another table's board).
std::optional<int> RecordOfPairs(const MovementTable& movement, int records, int traveller, SeatPair pairs);

// The NS and EW vulnerability of a board under the standard rotation.
struct BoardVulnerability {
  bool ns = false;
  bool ew = false;
};
BoardVulnerability VulnerabilityOfBoard(int board);

// Puts the result into record `position` (1 .. records.size()) of a
// traveller's records and contracts (one text per record); every other
// record and contract stays as it was. Returns the NS score written.
// Throws std::out_of_range for a position outside the traveller.
int EnterBoardResult(std::span<TravellerRecord> records, std::span<std::string> contracts, int position,
                     const BoardResult& result, BoardVulnerability vulnerability, ScoringMethod method,
                     int session_top);

}  // namespace scorer::tables
