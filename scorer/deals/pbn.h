#pragma once
// Deals in the Portable Bridge Notation (PBN 2.1, export format) as the
// dealing machines and dealing programs write them. Of a game only the tags
// [Board], [Dealer], [Vulnerable] and [Deal] are read; other tags, the
// sections after them, comments and escape lines are passed over, and the
// games may come in any order.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "scorer/deals/deal.h"

namespace deals {

// Why a PBN text is refused: the line of the game (or of the first byte that
// is no text) and a sentence in English.
struct PbnFailure {
  int line = 0;
  std::string what;
};

struct PbnReading {
  std::vector<Deal> deals;  // by board number, when nothing failed
  std::optional<PbnFailure> failure;
};

// Reads every game of the text. The first game that is not a whole deal of
// boards 1 .. max_board (a missing or malformed tag, a hand of other than 13
// cards, a card dealt twice, a board number given twice or outside the
// session) refuses the whole text; no deal is returned then.
PbnReading ReadPbn(std::string_view text, int max_board);

// The deals as a PBN text that ReadPbn reads back to the same deals: the
// four tags of each game, games in board order, lines ended by CR LF.
std::string WritePbn(std::span<const Deal> deals);

// The [Deal] value of a deal, north first: "N:AKQ2.432.76.J1098 ...".
std::string PbnDealText(const Deal& deal);

// A table of a PBN game ([ScoreTable], [TotalScoreTable], ...): the column
// names its tag declares (without their width and alignment) and its rows,
// a quoted value without its quotes.
struct PbnTable {
  int line = 0;  // of its tag
  std::vector<std::string> columns;
  std::vector<std::vector<std::string>> rows;
};

// Every table of the tag `name` in the text, in the order written; a row is
// the values of one line up to the next tag or empty line.
std::vector<PbnTable> ReadPbnTables(std::string_view text, std::string_view name);

}  // namespace deals
