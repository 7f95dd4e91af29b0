// Feeds arbitrary bytes as a PBN file to the deal reader: a text it accepts
// holds whole deals of the session's boards, written again it reads back to
// the same deals, and every deal fits the 15 lines of the deal file.
#include <cstddef>
#include <cstdint>
#include <set>
#include <string_view>

#include "scorer/deals/diagram.h"
#include "scorer/deals/pbn.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const deals::PbnReading reading = deals::ReadPbn(text, 38);
  if (reading.failure) {
    if (!reading.deals.empty() || reading.failure->line < 1) __builtin_trap();
    return 0;
  }
  std::set<int> boards;
  for (const deals::Deal& deal : reading.deals) {
    if (deal.board < 1 || deal.board > 38 || !boards.insert(deal.board).second) __builtin_trap();
    deals::Holding all[4] = {};
    for (const deals::Hand& hand : deal.hands) {
      if (deals::CardCount(hand) != 13) __builtin_trap();
      for (int suit = 0; suit < 4; ++suit) {
        if (all[suit] & hand[static_cast<std::size_t>(suit)]) __builtin_trap();
        all[suit] |= hand[static_cast<std::size_t>(suit)];
      }
    }
    for (const std::string& line : deals::DiagramLines(deal))
      if (line.size() > archive::kDealLineLength) __builtin_trap();
  }
  const deals::PbnReading again = deals::ReadPbn(deals::WritePbn(reading.deals), 38);
  if (again.failure || again.deals != reading.deals) __builtin_trap();
  return 0;
}
