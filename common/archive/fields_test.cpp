/*
 * Checks the byte layout that the field functions produce and the two ways of rounding a real to
 * an integer. The buffers are larger than the fields, or filled with a marker, so that a write or
 * read past a field shows.
 */
#include "common/archive/fields.h"

#include <gtest/gtest.h>

#include <vector>

#include "common/archive/rounding.h"

namespace archive {
namespace {

TEST(Fields, IntegersAreLittleEndian) {
  std::vector<std::uint8_t> r(12, 0);
  // -2 is 0xFFFE in 16 bits, so the low byte 0xFE comes first.
  PutInt16(r, 0, -2);
  PutWord(r, 2, 0xBEEF);
  PutLong(r, 4, -123456789);
  PutBool(r, 8, true);
  EXPECT_EQ(r[0], 0xFE);
  EXPECT_EQ(r[1], 0xFF);
  EXPECT_EQ(r[2], 0xEF);
  EXPECT_EQ(r[3], 0xBE);
  EXPECT_EQ(GetInt16(r, 0), -2);
  EXPECT_EQ(GetWord(r, 2), 0xBEEF);
  EXPECT_EQ(GetLong(r, 4), -123456789);
  EXPECT_TRUE(GetBool(r, 8));
  EXPECT_EQ(r[8], 1);
}

TEST(Fields, StringLengthAboveCapacityIsCutToTheField) {
  std::vector<std::uint8_t> r = {200, 'a', 'b', 'c', 'X', 'Y'};
  // The length byte says 200 but the field holds 3, so X and Y stay out.
  EXPECT_EQ(GetString(r, 0, 3), "abc");
}

TEST(Fields, WritingAStringZeroesTheRestAndCutsLongText) {
  std::vector<std::uint8_t> r(6, 0xAA);
  PutString(r, 0, 4, "ab");
  // A string of 4 takes 5 bytes, so the sixth keeps its 0xAA.
  EXPECT_EQ(r, (std::vector<std::uint8_t>{2, 'a', 'b', 0, 0, 0xAA}));
  PutString(r, 0, 4, "abcdefg");
  EXPECT_EQ(r, (std::vector<std::uint8_t>{4, 'a', 'b', 'c', 'd', 0xAA}));
}

struct RoundCase {
  long double x;
  std::int64_t even;
  std::int64_t away;
};

TEST(Rounding, TheTwoRoundingsDifferOnlyOnHalves) {
  // Halves differ only where the even neighbour lies nearer to zero: 2.5 gives 2 and 3, while 3.5
  // gives 4 both ways.
  const RoundCase cases[] = {{2.5L, 2, 3},        {3.5L, 4, 4},    {-2.5L, -2, -3}, {-3.5L, -4, -4},
                             {2.4L, 2, 2},        {2.6L, 3, 3},    {-0.5L, 0, -1},  {0.5L, 0, 1},
                             {266.67L, 267, 267}, {-7.0L, -7, -7}, {1.5L, 2, 2},    {-1.2L, -1, -1}};
  for (const RoundCase& c : cases) {
    EXPECT_EQ(RoundHalfEven(c.x), c.even) << static_cast<double>(c.x);
    EXPECT_EQ(RoundHalfAway(c.x), c.away) << static_cast<double>(c.x);
  }
}

}  // namespace
}  // namespace archive
