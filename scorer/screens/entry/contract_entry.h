#pragma once
// The contract entry screen (menu code 33): the contract of every record of
// one traveller, beside its pairs and score, with five memory slots (F9
// stores, F2-F6 recall), insertion and deletion of lines, help, and the
// deal of the board (F7).
//
//   scorer::ContractTraveller t{.number = 5, .contracts = ..., .scores = ..., .pairs = ..., .section_lines = {7}};
//   if (scorer::ContractEntry(kit, t, setup) == scorer::ContractEnd::kSave) ... // write t.contracts

#include <optional>
#include <string>
#include <vector>

#include "common/archive/deal_file.h"
#include "scorer/session/session_state.h"

namespace screen {
class Kit;
}

namespace scorer {

struct ContractTraveller {
  int number = 1;
  std::vector<std::string> contracts;  // per line, as stored in the contract file ('$' for spades)
  std::vector<std::string> scores;     // per line, the entry text of its score
  std::vector<SeatPair> pairs;         // per line
  std::vector<int> section_lines;
};

struct ContractSetup {
  std::optional<archive::DealLines> deal;  // nothing: the session has no deal file
  bool sound_on = false;
};

enum class ContractEnd { kSave, kLeave };

// Runs the screen; the contracts are edited in place and come back as they
// were when the director leaves without saving.
ContractEnd ContractEntry(screen::Kit& kit, ContractTraveller& traveller, const ContractSetup& setup);

}  // namespace scorer
