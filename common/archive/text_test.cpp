/*
 * Pins the widths, trims and formatting of the text helpers with small literals, mostly at the
 * edges: texts longer than the width, a width of 0, and blanks against other white space.
 */
#include "common/archive/text.h"

#include <gtest/gtest.h>

namespace archive {
namespace {

TEST(Text, WidthsOfPaddedFittedAndRightAlignedTexts) {
  EXPECT_EQ(PaddedTo("ab", 4), "ab  ");
  EXPECT_EQ(PaddedTo("abcdef", 4), "abcdef") << "a longer text stays whole";
  EXPECT_EQ(Fitted("ab", 4), "ab  ");
  EXPECT_EQ(Fitted("abcdef", 4), "abcd");
  EXPECT_EQ(Fitted("ab", 0), "");
  EXPECT_EQ(RightAligned(7, 3), "  7");
  EXPECT_EQ(RightAligned(-12, 4), " -12");
  EXPECT_EQ(RightAligned(12345, 3), "12345") << "a figure is never cut";
  EXPECT_EQ(RightAligned(5, 2, '0'), "05");
}

TEST(Text, TrimsBlanksOrAllWhiteSpace) {
  EXPECT_EQ(TrimBlanks("  a b  "), "a b");
  EXPECT_EQ(TrimBlanks("   "), "");
  // The tab stops the trim at the front, while the blank at the end still goes.
  EXPECT_EQ(TrimBlanks("\ta "), "\ta") << "only blanks";
  EXPECT_EQ(TrimTrailingBlanks("  a  "), "  a");
  EXPECT_EQ(TrimWhiteSpace("\t a\r\n"), "a");
}

TEST(Text, FormatNeverCutsAFigure) {
  EXPECT_EQ(Format("%5.2f|%s", 3.14159, "x"), " 3.14|x");
  const std::string wide = Format("%100d", 1);
  EXPECT_EQ(wide.size(), 100u);
  EXPECT_EQ(wide.back(), '1');
  // 1e70 has 71 digits before the point; the point and one decimal make 73.
  EXPECT_EQ(Format("%.1Lf", 1e70L).size(), 73u);
}

}  // namespace
}  // namespace archive
