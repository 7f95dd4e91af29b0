#pragma once
// The boards of one pair in a session, in traveller order, with the figures
// its history shows for each: the round, the opponents, the score, the
// pair's points and the running total. The pair history screen and the
// "Total" file print these rows; the results site shows them as the pair's card.

#include <vector>

#include "scorer/scoring/results_text.h"
#include "scorer/scoring/totals.h"

namespace scorer {

struct PairBoard {
  int traveller = 0;
  int round = 0;                    // the record's place within its section
  int opponent = 0;                 // session pair number, 0 for none
  bool ns = false;                  // the pair sat north-south
  int code = 0;                     // the score code of the record
  long double points = 0;           // the pair's matchpoints or IMPs on the board
  long double percent = 0;          // matchpoints: the points as a percentage of the top
  long double round_sum = 0;        // IMPs: the pair's IMPs in the round so far
  long double running = 0;          // the running total after the board (IMP rounds capped)
  long double running_percent = 0;  // matchpoints: the running total over the boards so far
};

// The history screen and the "Total" file list the boards in traveller
// order; the pair's card on the site lists them as they were played, round
// by round, the running figures added up in that order.
enum class BoardOrder { kTraveller, kPlayed };

std::vector<PairBoard> PairBoards(const SessionTravellers& session, const PairHistoryFigures& figures, int pair,
                                  BoardOrder order = BoardOrder::kTraveller);

}  // namespace scorer
