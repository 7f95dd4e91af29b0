#include "scorer/entry/traveller_pages.h"

#include <gtest/gtest.h>

namespace scorer {
namespace {

TEST(TravellerPages, BlocksFillPagesAndATallBlockIsCut) {
  struct Case {
    std::vector<int> blocks;
    int rows;
    std::vector<TravellerPage> pages;
  } cases[] = {
      // Six sections of 14 in two blocks: one page on 50 rows, two on 25.
      {{14, 14}, 44, {{{0, 1, 14}, {1, 1, 14}}}},
      {{14, 14}, 19, {{{0, 1, 14}}, {{1, 1, 14}}}},
      // A block that would not fit whole goes to the next page.
      {{3, 3, 3}, 11, {{{0, 1, 3}, {1, 1, 3}}, {{2, 1, 3}}}},
      // Exactly full.
      {{3, 4}, 11, {{{0, 1, 3}, {1, 1, 4}}}},
      // One section of 84 on 19 rows: pieces of 17 lines.
      {{84}, 19, {{{0, 1, 17}}, {{0, 18, 17}}, {{0, 35, 17}}, {{0, 52, 17}}, {{0, 69, 16}}}},
      // A tall block after a short one starts on a page of its own.
      {{2, 20}, 19, {{{0, 1, 2}}, {{1, 1, 17}}, {{1, 18, 3}}}},
      // An empty section keeps its headings; too few rows are taken as three.
      {{0, 1}, 19, {{{0, 1, 0}, {1, 1, 1}}}},
      {{2}, 1, {{{0, 1, 1}}, {{0, 2, 1}}}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TravellerPages(c.blocks, c.rows), c.pages) << c.blocks.size() << " blocks on " << c.rows;
  }
}

// Every record shows once, in order, and no page holds more rows than it has.
TEST(TravellerPages, EveryLineOnceAndNoPageOverfull) {
  for (int rows = 3; rows <= 44; ++rows) {
    const std::vector<int> blocks = {14, 14, 9, 0, 30};
    std::vector<int> next(blocks.size(), 1);
    for (const TravellerPage& page : TravellerPages(blocks, rows)) {
      int used = 0;
      for (const TravellerPiece& piece : page) {
        EXPECT_EQ(piece.first_line, next[static_cast<std::size_t>(piece.block)]) << rows;
        next[static_cast<std::size_t>(piece.block)] += piece.lines;
        used += 2 + piece.lines;
      }
      EXPECT_LE(used, rows);
    }
    for (std::size_t b = 0; b < blocks.size(); ++b) EXPECT_EQ(next[b], blocks[b] + 1) << rows;
  }
}

}  // namespace
}  // namespace scorer
