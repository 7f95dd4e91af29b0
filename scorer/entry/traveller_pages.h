#pragma once
// Which records of a scored traveller show on which page of its view. The
// sections stand in blocks (those side by side in one band of rows); a
// piece of a block takes its two heading rows and its lines. A block starts
// on a page that already holds another only when the whole of it fits
// there; a block taller than a page is cut into pieces of a page each.

#include <span>
#include <vector>

namespace scorer {

struct TravellerPiece {
  int block = 0;       // from 0
  int first_line = 1;  // of the block, from 1
  int lines = 0;
  bool operator==(const TravellerPiece&) const = default;
};
using TravellerPage = std::vector<TravellerPiece>;

// The pages of blocks of these many lines on pages of `rows` rows (at least
// three are taken: two headings and a line).
std::vector<TravellerPage> TravellerPages(std::span<const int> block_lines, int rows);

}  // namespace scorer
