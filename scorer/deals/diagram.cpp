/*
 * Draws a deal as CP866 text and joins the diagrams of boards 1 to a given number into the content
 * of a deal file. DealFileContent finds the deal of a board, DiagramLines lays out its four hands
 * suit by suit, and archive::EncodeDeal turns the lines into a record.
 */
#include "scorer/deals/diagram.h"

#include "common/archive/cp866.h"

namespace deals {
namespace {

using namespace archive::literals;

constexpr std::array<char, kSuits> kFileMarks = {'$', '#', '@', '&'};  // by Suit
constexpr std::size_t kNorthSouthColumn = 10;
constexpr std::size_t kEastColumn = 20;

std::string SuitLine(Suit suit, const Hand& hand) {
  return std::string(1, kFileMarks[static_cast<std::size_t>(suit)]) + " " +
         HoldingText(hand[static_cast<std::size_t>(suit)]);
}

const Hand& HandOf(const Deal& deal, Seat seat) { return deal.hands[static_cast<std::size_t>(seat)]; }

}  // namespace

std::string HoldingText(Holding holding) {
  static constexpr std::array<std::string_view, 4> kHonours = {"Т"_cp, "К"_cp, "Д"_cp, "В"_cp};
  std::string out;
  for (int rank = kAce; rank >= kLowestRank; --rank) {
    if (!(holding & RankBit(rank))) continue;
    // Honours are indexed by their distance from the ace, so 14 gives 0 and the jack 3. The ten is
    // written as two digits.
    if (rank > 10) out += kHonours[static_cast<std::size_t>(kAce - rank)];
    else out += std::to_string(rank);
  }
  return out.empty() ? "-" : out;
}

std::string SeatText(Seat seat) {
  static constexpr std::array<std::string_view, kSeats> kSeatTexts = {"С"_cp, "В"_cp, "Ю"_cp, "З"_cp};
  return std::string(kSeatTexts[static_cast<std::size_t>(seat)]);
}

std::string VulnerabilityText(Vulnerability vulnerability) {
  static constexpr std::array<std::string_view, 4> kTexts = {"никто"_cp, "С-Ю"_cp, "В-З"_cp, "все"_cp};
  return std::string(kTexts[static_cast<std::size_t>(vulnerability)]);
}

archive::DealLines DiagramLines(const Deal& deal) {
  archive::DealLines lines;
  lines[1] = std::string("Сдача "_cp) + std::to_string(deal.board) + std::string(", сдает "_cp) +
             SeatText(deal.dealer) + std::string(", в зоне: "_cp) + VulnerabilityText(deal.vulnerability);
  for (int suit = 0; suit < kSuits; ++suit) {
    const Suit s = static_cast<Suit>(suit);
    const std::size_t k = static_cast<std::size_t>(suit);
    lines[2 + k] = std::string(kNorthSouthColumn, ' ') + SuitLine(s, HandOf(deal, Seat::kNorth));
    std::string west = SuitLine(s, HandOf(deal, Seat::kWest));
    // A full suit takes 16 characters with its mark, so this only pads and never cuts.
    west.resize(kEastColumn, ' ');
    lines[6 + k] = west + SuitLine(s, HandOf(deal, Seat::kEast));
    lines[10 + k] = std::string(kNorthSouthColumn, ' ') + SuitLine(s, HandOf(deal, Seat::kSouth));
  }
  return lines;
}

std::vector<std::uint8_t> DealFileContent(std::span<const Deal> deals, int boards) {
  std::vector<std::uint8_t> content;
  // A negative count would turn into a huge unsigned size without the limit at 0.
  content.reserve(static_cast<std::size_t>(std::max(boards, 0)) * archive::kDealRecordSize);
  for (int board = 1; board <= boards; ++board) {
    // Starting from fresh lines gives a board without a deal a record too, so records stay in step
    // with board numbers. If a board occurs twice, the last deal wins.
    archive::DealLines lines;
    for (const Deal& deal : deals)
      if (deal.board == board) lines = DiagramLines(deal);
    auto record = archive::EncodeDeal(lines);
    content.insert(content.end(), record.begin(), record.end());
  }
  return content;
}

}  // namespace deals
