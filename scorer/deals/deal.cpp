/*
 * Derives a board's dealer and vulnerability from its number alone, counts cards as set rank bits,
 * and finds seat and rank letters by position in a string.
 */
#include "scorer/deals/deal.h"

#include <bit>

namespace deals {

int CardCount(Holding holding) { return std::popcount(static_cast<unsigned>(holding)); }

int CardCount(const Hand& hand) {
  int count = 0;
  for (Holding holding : hand) count += CardCount(holding);
  return count;
}

// Adding kSeats before the second remainder keeps boards below 1 in range: board 0 gives -1, then
// 3, which is west.
Seat StandardDealer(int board) { return static_cast<Seat>(((board - 1) % kSeats + kSeats) % kSeats); }

Vulnerability StandardVulnerability(int board) {
  // Boards 1 .. 16: None NS EW All / NS EW All None / EW All None NS / All None NS EW.
  static constexpr std::array<Vulnerability, 16> kRotation = {
      Vulnerability::kNone,       Vulnerability::kNorthSouth, Vulnerability::kEastWest,   Vulnerability::kBoth,
      Vulnerability::kNorthSouth, Vulnerability::kEastWest,   Vulnerability::kBoth,       Vulnerability::kNone,
      Vulnerability::kEastWest,   Vulnerability::kBoth,       Vulnerability::kNone,       Vulnerability::kNorthSouth,
      Vulnerability::kBoth,       Vulnerability::kNone,       Vulnerability::kNorthSouth, Vulnerability::kEastWest};
  return kRotation[static_cast<std::size_t>(((board - 1) % 16 + 16) % 16)];
}

char SeatLetter(Seat seat) { return "NESW"[static_cast<int>(seat)]; }

// The rank is not checked and must lie in 2 .. 14; the ace gives index 12.
char RankLetter(int rank) { return "23456789TJQKA"[rank - kLowestRank]; }

}  // namespace deals
