#pragma once
// A deal of one board as the dealing machine gives it: the 52 cards in four
// hands, the dealer and the vulnerability. Seats and suits are numbered as
// the double-dummy solver numbers them (north 0 clockwise, spades 0 down to
// clubs 3), and a holding is a set of rank bits, bit r for rank r (2 .. 14,
// the ace 14), so a deal goes to the solver as it stands.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace deals {

enum class Seat : std::uint8_t { kNorth, kEast, kSouth, kWest };
enum class Suit : std::uint8_t { kSpades, kHearts, kDiamonds, kClubs };
enum class Vulnerability : std::uint8_t { kNone, kNorthSouth, kEastWest, kBoth };

inline constexpr int kSeats = 4;
inline constexpr int kSuits = 4;
inline constexpr int kCardsPerHand = 13;
inline constexpr int kLowestRank = 2;
inline constexpr int kAce = 14;

using Holding = std::uint16_t;             // rank bits 2 .. 14
using Hand = std::array<Holding, kSuits>;  // by Suit
using Hands = std::array<Hand, kSeats>;    // by Seat

struct Deal {
  int board = 0;
  Seat dealer = Seat::kNorth;
  Vulnerability vulnerability = Vulnerability::kNone;
  Hands hands{};

  bool operator==(const Deal&) const = default;
};

constexpr Seat NextSeat(Seat seat, int steps = 1) {
  return static_cast<Seat>((static_cast<int>(seat) + steps) % kSeats);
}
constexpr Holding RankBit(int rank) { return static_cast<Holding>(1u << rank); }

int CardCount(Holding holding);
int CardCount(const Hand& hand);

// The dealer and vulnerability of a board under the standard rotation of 16
// boards, which every dealing machine follows.
Seat StandardDealer(int board);
Vulnerability StandardVulnerability(int board);

// Letters of the PBN notation: "N" "E" "S" "W", ranks "23456789TJQKA".
char SeatLetter(Seat seat);
char RankLetter(int rank);

}  // namespace deals
