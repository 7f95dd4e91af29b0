#include "common/archive/real48.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace archive {
namespace {

struct RealCase {
  long double value;
  Real48Bytes bytes;
};

TEST(Real48, KnownValuesEncodeToTheirBytesAndBack) {
  const RealCase cases[] = {{5.0L, {0x83, 0, 0, 0, 0, 0x20}},
                            {3.0L, {0x82, 0, 0, 0, 0, 0x40}},
                            {-9.0L, {0x84, 0, 0, 0, 0, 0x90}},
                            {1.0L, {0x81, 0, 0, 0, 0, 0}},
                            {0.5L, {0x80, 0, 0, 0, 0, 0}},
                            {-200.0L, {0x88, 0, 0, 0, 0, 0xC8}},
                            {0.0L, {0, 0, 0, 0, 0, 0}},
                            // The edges of the exponent byte: 2^126 (byte 255) and 2^-128 (byte 1).
                            {std::ldexp(1.0L, 126), {0xFF, 0, 0, 0, 0, 0}},
                            {-std::ldexp(1.0L, 126), {0xFF, 0, 0, 0, 0, 0x80}},
                            {std::ldexp(1.0L, -128), {1, 0, 0, 0, 0, 0}}};
  for (const RealCase& c : cases) {
    EXPECT_EQ(EncodeReal48(c.value), c.bytes) << static_cast<double>(c.value);
    EXPECT_EQ(DecodeReal48(c.bytes), c.value) << static_cast<double>(c.value);
  }
}

TEST(Real48, DecodingIgnoresTheMantissaOfAZeroExponent) {
  EXPECT_EQ(DecodeReal48(Real48Bytes{0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}), 0.0L);
}

TEST(Real48, EveryValueOfTheResultRangeRoundTripsToTheSameBytes) {
  for (int i = -2000; i <= 2000; ++i) {
    long double value = i / 10.0L;
    Real48Bytes bytes = EncodeReal48(value);
    EXPECT_EQ(EncodeReal48(DecodeReal48(bytes)), bytes) << value;
    EXPECT_NEAR(static_cast<double>(DecodeReal48(bytes)), static_cast<double>(value), 1e-9);
  }
}

TEST(Real48, RoundsToNearestWithTiesToEven) {
  const long double ulp = std::ldexp(1.0L, -39);  // one unit in the last place at 1.0
  // Exactly half way between 1 and 1 + ulp: the even neighbour is 1.
  EXPECT_EQ(DecodeReal48(EncodeReal48(1.0L + ulp / 2)), 1.0L);
  // Half way between 1 + ulp and 1 + 2 ulp: the even neighbour is 1 + 2 ulp.
  EXPECT_EQ(DecodeReal48(EncodeReal48(1.0L + 1.5L * ulp)), 1.0L + 2 * ulp);
  // Just above half way rounds up.
  EXPECT_EQ(DecodeReal48(EncodeReal48(1.0L + ulp / 2 + ulp / 8)), 1.0L + ulp);
}

TEST(Real48, RoundingCarriesIntoTheExponent) {
  const long double ulp = std::ldexp(1.0L, -39);
  EXPECT_EQ(EncodeReal48(2.0L - ulp / 4), EncodeReal48(2.0L));
}

TEST(Real48, OutOfRangeValuesSaturateAndNaNBecomesZero) {
  Real48Bytes largest{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F};
  Real48Bytes most_negative{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  EXPECT_EQ(EncodeReal48(1e60L), largest);
  EXPECT_EQ(EncodeReal48(std::numeric_limits<long double>::infinity()), largest);
  EXPECT_EQ(EncodeReal48(-std::numeric_limits<long double>::infinity()), most_negative);
  EXPECT_EQ(DecodeReal48(largest), Real48Max());
  EXPECT_EQ(EncodeReal48(std::numeric_limits<long double>::quiet_NaN()), Real48Bytes{});
  EXPECT_EQ(EncodeReal48(-0.0L), Real48Bytes{});
}

TEST(Real48, TinyValuesGoToZeroOrTheSmallestValue) {
  EXPECT_EQ(EncodeReal48(std::ldexp(1.0L, -140)), Real48Bytes{});
  EXPECT_EQ(EncodeReal48(std::ldexp(1.0L, -128)), (Real48Bytes{1, 0, 0, 0, 0, 0}));
  EXPECT_EQ(EncodeReal48(std::ldexp(0.75L, -128)), (Real48Bytes{1, 0, 0, 0, 0, 0}));
  // Exactly half the smallest value rounds up to it; a little less goes to zero.
  EXPECT_EQ(EncodeReal48(std::ldexp(1.0L, -129)), (Real48Bytes{1, 0, 0, 0, 0, 0}));
  EXPECT_EQ(EncodeReal48(-std::ldexp(1.0L, -129)), (Real48Bytes{1, 0, 0, 0, 0, 0x80}));
  EXPECT_EQ(EncodeReal48(std::ldexp(1.0L - std::ldexp(1.0L, -60), -129)), Real48Bytes{});
}

}  // namespace
}  // namespace archive
