/*
 * Checks the scrolling rules mostly with 50 rows on 25 lines, where the top runs from 1 to 26 and
 * a page is 24 rows.
 */
#include "common/screen/viewport.h"

#include <gtest/gtest.h>

namespace screen {
namespace {

// A screen of 50 rows on a terminal of 25 lines.
TEST(Viewport, KeysScrollWithinTheScreen) {
  struct Case {
    int top;
    Key key;
    int expected;
  };
  // PgDn from 25 would reach 49 and stops at 26; PgUp from 2 would reach -22 and stops at 1.
  const Case cases[] = {
      {1, keys::Down, 2},  {1, keys::Up, 1},   {26, keys::Down, 26}, {1, keys::PgDn, 25}, {25, keys::PgDn, 26},
      {26, keys::PgUp, 2}, {2, keys::PgUp, 1}, {13, keys::Home, 1},  {13, keys::End, 26},
  };
  for (const Case& c : cases) EXPECT_EQ(ViewTopAfterKey(c.top, 50, 25, c.key), c.expected) << c.top;
  // No value differs from an unchanged top, which Up at row 1 gives.
  EXPECT_EQ(ViewTopAfterKey(1, 50, 25, keys::F2), std::nullopt);
  EXPECT_EQ(ViewTopAfterKey(1, 50, 25, keys::Enter), std::nullopt);
}

TEST(Viewport, TheViewFollowsTheCursor) {
  EXPECT_EQ(ViewTopFollowingCursor(1, 50, 25, 10), 1);
  // Row 30 lands on the bottom line: 30 - 25 + 1 = 6.
  EXPECT_EQ(ViewTopFollowingCursor(1, 50, 25, 30), 6);
  EXPECT_EQ(ViewTopFollowingCursor(26, 50, 25, 3), 3);
  EXPECT_EQ(ViewTopFollowingCursor(1, 50, 25, 50), 26);
  EXPECT_EQ(ClampViewTop(40, 50, 25), 26);
  EXPECT_EQ(ClampViewTop(5, 25, 25), 1);  // a screen that fits shows from row 1
}

TEST(Viewport, FiftyRowsOnlyWhereTheDisplayHasThem) {
  EXPECT_EQ(TallModeFor(50), Mode::k80x50);
  EXPECT_EQ(TallModeFor(60), Mode::k80x50);
  EXPECT_EQ(TallModeFor(49), Mode::k80x25);
  EXPECT_EQ(TallModeFor(25), Mode::k80x25);
}

}  // namespace
}  // namespace screen
