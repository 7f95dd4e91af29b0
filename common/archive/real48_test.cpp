#include "common/archive/real48.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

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

// The quick answer from the value's bits must be the answer of encoding
// both ends, above all next to the edges it reasons about: the midpoint of
// two stored values, the stored values themselves, a power of two, zero.
TEST(Real48, ScaledWholeNumbersEncodeAsTheirValues) {
  std::mt19937_64 random(40);
  const std::int64_t edges[] = {1,
                                -1,
                                2,
                                3,
                                65535,
                                65536,
                                -65536,
                                (std::int64_t{1} << 39) + 1,
                                (std::int64_t{1} << 40) - 1,
                                -((std::int64_t{1} << 40) - 1)};
  for (int fraction_bits : {0, 16, 48, -20, 120}) {
    for (std::int64_t units : edges) {
      Real48Bytes scaled{};
      EncodeScaledReal48(units, fraction_bits, scaled.data());
      ASSERT_EQ(scaled, EncodeReal48(std::ldexp(static_cast<long double>(units), -fraction_bits)))
          << units << " / 2^" << fraction_bits;
    }
  }
  for (int trial = 0; trial < 100000; ++trial) {
    const int bits = static_cast<int>(random() % 41);  // significant bits, 0 to 40
    auto units = static_cast<std::int64_t>(random() & ((std::uint64_t{1} << bits) - 1));
    if (random() % 2) units = -units;
    Real48Bytes scaled{};
    EncodeScaledReal48(units, 16, scaled.data());
    ASSERT_EQ(scaled, EncodeReal48(std::ldexp(static_cast<long double>(units), -16))) << units;
  }
}

TEST(Real48, StoredAlikeWithinAgreesWithEncodingBothEnds) {
  auto by_encoding = [](long double x, long double e) { return EncodeReal48(x - e) == EncodeReal48(x + e); };
  std::mt19937_64 random(48);
  const long double ulp64 = std::ldexp(1.0L, -63);  // last bit of an extended value at 1.0
  const long double ulp48 = std::ldexp(1.0L, -39);  // last bit of a stored value at 1.0
  int alike = 0, apart = 0;
  for (int trial = 0; trial < 200000; ++trial) {
    const int scale = static_cast<int>(random() % 20) - 4;
    const long double base = std::ldexp(1.0L + static_cast<long double>(random() % 1000000) * ulp48, scale);
    long double x = base;
    switch (trial % 5) {
      case 0: x = base + std::ldexp(ulp48 / 2, scale); break;  // a midpoint
      case 1: x = std::ldexp(1.0L, scale); break;              // a power of two
      case 2: x = base + std::ldexp(ulp64 * static_cast<long double>(random() % 64), scale); break;
      case 3: x = base + std::ldexp(ulp48 / 2 - ulp64 * static_cast<long double>(random() % 64), scale); break;
      default: x = base * static_cast<long double>(random() % 997 + 1) / 991; break;
    }
    if (random() % 2) x = -x;
    // Errors of a few units of the last bit, some not whole, and now and
    // then of millions, near and past the midpoint's distance (2^23 units).
    const long double units = trial % 7 == 0 ? static_cast<long double>(random() % (1 << 25))
                                             : static_cast<long double>(random() % 4096) + (random() % 3) * 0.25L;
    const long double e = std::ldexp(ulp64 * units, scale);
    const bool expected = by_encoding(x, e);
    ASSERT_EQ(StoredAlikeWithin(x, e), expected) << static_cast<double>(x) << " within " << static_cast<double>(e);
    (expected ? alike : apart) += 1;
  }
  EXPECT_GT(alike, 1000);  // both answers were met
  EXPECT_GT(apart, 1000);

  EXPECT_TRUE(StoredAlikeWithin(0.0L, 0.0L));
  EXPECT_FALSE(StoredAlikeWithin(0.0L, std::ldexp(1.0L, -100)));  // straddles zero: the sign differs
  EXPECT_TRUE(StoredAlikeWithin(std::numeric_limits<long double>::infinity(), 1.0L));
}

}  // namespace
}  // namespace archive
