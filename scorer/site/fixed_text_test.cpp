#include "scorer/site/fixed_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>

namespace site {
namespace {

std::string Printed(long double value, int decimals) {
  std::string text(static_cast<std::size_t>(std::snprintf(nullptr, 0, "%.*Lf", decimals, value)), '\0');
  std::snprintf(text.data(), text.size() + 1, "%.*Lf", decimals, value);
  return text;
}

TEST(FixedText, WritesWhatPrintfWrites) {
  // Ties to the even digit, carries into the whole part, the sign of a value
  // that rounds to 0, values printf is left with, and figures of the tables.
  const long double cases[] = {0.125L,   0.375L,   2.5L,      3.5L,         0.5L,    1.5L,       -0.5L,
                               -0.0004L, -0.4L,    0.0L,      -0.0L,        0.0005L, 9.9995L,    99.9996L,
                               -2.675L,  56.0625L, 1e300L,    0x1p63L,      -1e-20L, 12.5L,      15.666666666666L,
                               100.0L,   0.999L,   123456.5L, 1.0L / 3.0L,  NAN,     INFINITY,   -INFINITY};
  for (const long double value : cases)
    for (int decimals = 0; decimals <= kMostFixedDecimals; ++decimals)
      EXPECT_EQ(FixedText(value, decimals), Printed(value, decimals)) << Printed(value, 20) << " " << decimals;
}

TEST(FixedText, AgreesWithPrintfOnManyFigures) {
  std::mt19937_64 random(20270101);
  for (int k = 0; k < 200000; ++k) {
    // Percentages and matchpoints worked out in long double, and exact
    // binary fractions with their ties.
    long double value = static_cast<long double>(random() % 100000000) / static_cast<long double>(1 + random() % 5000);
    if (k % 3 == 0) value = static_cast<long double>(random() % 2000000) / 64.0L;
    if (k % 7 == 0) value = -value;
    const int decimals = static_cast<int>(k % 4);
    ASSERT_EQ(FixedText(value, decimals), Printed(value, decimals)) << Printed(value, 25);
  }
}

}  // namespace
}  // namespace site
