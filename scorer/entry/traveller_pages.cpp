/*
 * Fills pages greedily in block order: `used` counts the rows taken on the last page, and whatever
 * does not fit there opens a new one.
 */
#include "scorer/entry/traveller_pages.h"

#include <algorithm>

namespace scorer {

std::vector<TravellerPage> TravellerPages(std::span<const int> block_lines, int rows) {
  constexpr int kHeadingRows = 2;
  rows = std::max(rows, kHeadingRows + 1);
  std::vector<TravellerPage> pages(1);
  int used = 0;  // rows of the last page
  for (int block = 0; block < static_cast<int>(block_lines.size()); ++block) {
    const int lines = std::max(block_lines[static_cast<std::size_t>(block)], 0);
    if (used > 0 && used + kHeadingRows + lines > rows) {
      pages.emplace_back();
      used = 0;
    }
    int first = 1;
    do {
      // Holds once a piece has filled the page, so 20 lines on 19 rows give pieces of 17 and 3.
      if (used + kHeadingRows >= rows && lines > 0) {
        pages.emplace_back();
        used = 0;
      }
      const int shown = std::min(lines - (first - 1), rows - used - kHeadingRows);
      pages.back().push_back({block, first, shown});
      used += kHeadingRows + shown;
      first += shown;
    } while (first <= lines);
  }
  return pages;
}

}  // namespace scorer
