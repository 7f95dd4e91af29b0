#pragma once
// The deal file "hands." + session number text written from deals: each
// board's record laid out as a hand diagram for the deal window of the
// entry screens, which shows lines 2 .. 15, and for the board protocols,
// which print all 15:
//
//    1  (empty)
//    2  Сдача 7, сдает Ю, в зоне: все
//    3..6   north, one suit a line: mark, blank, ranks "ТКДВ1098765432"
//    7..10  west from column 1, east from column 21
//   11..14  south
//   15  (empty)
//
// The suits are the file's marks ('$' spades, '#' hearts, '@' diamonds,
// '&' clubs) and the texts are CP866.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "common/archive/deal_file.h"
#include "scorer/deals/deal.h"

namespace deals {

archive::DealLines DiagramLines(const Deal& deal);

// The ranks of a holding as the diagram writes them ("ТК1072", "-" when void), CP866.
std::string HoldingText(Holding holding);
// "С", "В", "Ю", "З" and "никто", "С-Ю", "В-З", "все", CP866.
std::string SeatText(Seat seat);
std::string VulnerabilityText(Vulnerability vulnerability);

// The whole deal file of a session of `boards` boards: record b - 1 for
// board b, the diagram of its deal, or 15 empty lines for a board without one.
std::vector<std::uint8_t> DealFileContent(std::span<const Deal> deals, int boards);

}  // namespace deals
