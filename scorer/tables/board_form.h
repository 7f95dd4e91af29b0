#pragma once
// A board's form as a table's phone posts it, checked field by field, and
// what it becomes: the NS score (from the one owner of a contract's score)
// and the contract text of the contract record.
//
//   fields: level "4", strain "H", doubling "", declarer "N", tricks "10"
//   -> 4 hearts by North making 10: NS +420 (not vulnerable), text "4HN="

#include <optional>
#include <string>
#include <string_view>

#include "scorer/entry/contract_score.h"

namespace scorer::tables {

// The fields as posted; a field longer than kMaxFieldLength is refused.
struct BoardFormFields {
  std::string level;     // "1" .. "7", or "pass" for a board passed out
  std::string strain;    // "C", "D", "H", "S", "NT"
  std::string doubling;  // "", "X", "XX"
  std::string declarer;  // "N", "E", "S", "W"
  std::string tricks;    // "0" .. "13", the tricks the declarer took
};
inline constexpr std::size_t kMaxFieldLength = 4;

enum class Seat { kNorth, kEast, kSouth, kWest };

struct BoardResult {
  bool passed = false;
  Contract contract;
  Seat declarer = Seat::kNorth;
  int tricks = 0;
  bool operator==(const BoardResult&) const = default;
};

struct BoardFormCheck {
  std::optional<BoardResult> result;
  std::string refusal;  // UTF-8, for the page, when there is no result
};

// Every field within its range, or the first that is not with its message.
// The other fields of a board passed out must be empty.
BoardFormCheck CheckBoardForm(const BoardFormFields& fields);

// The NS view of the score: the declaring side's ContractScore at its own
// vulnerability, with the sign turned for EW; 0 for a board passed out.
int NsScore(const BoardResult& result, bool ns_vulnerable, bool ew_vulnerable);

// The contract record's text, at most 9 characters: level, strain, "X" or
// "XX", declarer, and "=", "+n" or "-n" ("4HN=", "3NTS+1", "7NTXXN-13");
// "PASS" for a board passed out.
std::string ContractText(const BoardResult& result);

}  // namespace scorer::tables
