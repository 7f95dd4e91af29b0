/*
 * Checks the lookup, the column operations and the repeat count on small seatings written out by
 * hand.
 */
#include "scorer/session/pair_numbers.h"

#include <gtest/gtest.h>

namespace scorer {
namespace {

TEST(PairNumberControl, LooksUpCongressNumbers) {
  PairNumberControl control{true, {101, 102, 103, 104, 205, 206}};
  EXPECT_EQ(LookUpPair(control, 205).value, 5);
  EXPECT_EQ(LookUpPair(control, 205).check, PairCheck::kAccepted);
  EXPECT_EQ(LookUpPair(control, 999).check, PairCheck::kUnknown);
  // -1 is searched for and is not in the list, while 0 and -3 skip the search and are accepted.
  EXPECT_EQ(LookUpPair(control, -1).check, PairCheck::kUnknown);
  EXPECT_EQ(LookUpPair(control, 0).value, 0);
  EXPECT_EQ(LookUpPair(control, -3).check, PairCheck::kAccepted);
  control.on = false;
  EXPECT_EQ(LookUpPair(control, 999).value, 999);
  EXPECT_EQ(LookUpPair(control, 205).value, 205);
}

TEST(PairNumberLines, SpreadAndShift) {
  Seating rows(7);
  SpreadLine(rows, true, 2);
  for (int r = 0; r < 7; ++r) EXPECT_EQ(rows[static_cast<std::size_t>(r)].ns, 201 + r);
  EXPECT_EQ(rows[0].ew, 0);

  Seating three{{1, 2}, {3, 4}, {5, 6}};
  ShiftUp(three, false);
  EXPECT_EQ(three, (Seating{{1, 4}, {3, 6}, {5, 2}}));
  // Works on the result of the EW shift: NS 1, 3, 5 becomes 3, 5, 1 and EW stays.
  ShiftUp(three, true);
  EXPECT_EQ(three, (Seating{{3, 4}, {5, 6}, {1, 2}}));
}

TEST(PairNumberLines, RepeatedNumbersOverAllSections) {
  EXPECT_EQ(RepeatedNumbers({{{1, 2}, {3, 4}}, {{5, 6}}}), std::vector<int>{});
  // 2 is EW in one section and NS in the other; the doubled 0 and 1000 lie outside 1..999.
  EXPECT_EQ(RepeatedNumbers({{{1, 2}, {3, 0}}, {{2, 0}, {1000, 1000}}}), std::vector<int>{2});
  EXPECT_EQ(RepeatedNumbers({{{7, 7}, {3, 3}}}), (std::vector<int>{3, 7}));
}

}  // namespace
}  // namespace scorer
