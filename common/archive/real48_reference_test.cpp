// The 6-byte real against its rule written plainly with the library's
// frexp/ldexp/nearbyint: the fast bit-level coding must give the same bytes
// and the same values everywhere, edges and ties included.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "common/archive/real48.h"

namespace archive {
namespace {

// Mirrors the format's rule in floating-point steps, sharing no code with the bit-level version,
// so a slip in one shows up as a difference.
Real48Bytes ReferenceEncode(long double value) {
  Real48Bytes out{};
  auto put = [&out](bool negative, int exponent_byte, std::uint64_t mantissa) {
    out[0] = static_cast<std::uint8_t>(exponent_byte);
    for (int i = 0; i < 5; ++i) out[1 + i] = static_cast<std::uint8_t>(mantissa >> (8 * i));
    if (negative) out[5] |= 0x80;
  };
  const std::uint64_t mask = (std::uint64_t{1} << 39) - 1;
  // Returns the all-zero bytes, so negative zero loses its sign.
  if (std::isnan(value) || value == 0.0L) return out;
  bool negative = std::signbit(value);
  long double magnitude = std::fabs(value);
  if (std::isinf(magnitude)) {
    put(negative, 255, mask);
    return out;
  }
  int exponent = 0;
  long double fraction = std::frexp(magnitude, &exponent);
  // frexp yields a fraction in [0.5, 1), hence the - 1 to reach the 1.x form. For 5 = 0.625 * 2^3
  // the byte is 3 - 1 + 129 = 131.
  int exponent_byte = exponent - 1 + 129;
  if (exponent_byte < 0) return out;
  // nearbyint breaks ties to even in the default rounding mode. A fraction just below 1 can round
  // up to 2^40, which the next step shifts back while raising the exponent.
  auto significand = static_cast<std::uint64_t>(std::nearbyint(std::ldexp(fraction, 40)));
  if (significand >> 40) {
    significand >>= 1;
    ++exponent_byte;
  }
  if (exponent_byte == 0) {
    // 2^-129 is half the smallest storable value, 2^-128, and the tie goes up to it.
    if (magnitude >= std::ldexp(1.0L, -129)) put(negative, 1, 0);
    return out;
  }
  if (exponent_byte > 255) {
    put(negative, 255, mask);
    return out;
  }
  put(negative, exponent_byte, significand & mask);
  return out;
}

long double ReferenceDecode(const Real48Bytes& b) {
  if (b[0] == 0) return 0.0L;
  std::uint64_t mantissa = 0;
  for (int i = 4; i >= 0; --i) mantissa = (mantissa << 8) | b[1 + i];
  // Clears the sign, which the loop brought in as bit 39.
  mantissa &= (std::uint64_t{1} << 39) - 1;
  long double magnitude = std::ldexp(1.0L + std::ldexp(static_cast<long double>(mantissa), -39), b[0] - 129);
  return (b[5] & 0x80) ? -magnitude : magnitude;
}

TEST(Real48Reference, RandomValuesOfEveryExponentEncodeAsTheRuleSays) {
  std::mt19937_64 random(48);
  // Exponent bytes would run from -11 to 261, so the draws pass both ends of 1..255 and reach
  // underflow and saturation.
  std::uniform_int_distribution<int> exponents(-140, 132);
  for (int i = 0; i < 400000; ++i) {
    const std::uint64_t bits = random();
    // Values on a tie or near one of the 40-bit grid are the hard cases:
    // every fourth draw keeps only the bits around the rounding position.
    const std::uint64_t significand =
        (i % 4 == 0) ? (bits & ~((std::uint64_t{1} << 22) - 1)) | (std::uint64_t{1} << 23) : bits;
    // Forcing the top bit keeps the drawn exponent the value's real one.
    long double value =
        std::ldexp(static_cast<long double>(significand | (std::uint64_t{1} << 63)), exponents(random) - 63);
    if (bits & 1) value = -value;
    ASSERT_EQ(EncodeReal48(value), ReferenceEncode(value)) << static_cast<double>(value);
  }
}

TEST(Real48Reference, EdgeValuesEncodeAsTheRuleSays) {
  // Covers both sides of the underflow limit, the largest value and the first power of two past
  // it, and 2 - 2^-41, which rounds up to 2 and carries into the exponent.
  const long double edges[] = {std::ldexp(1.0L, -129),
                               std::ldexp(1.0L, -130),
                               std::ldexp(1.0L, -128),
                               std::ldexp(1.0L, 126),
                               std::ldexp(1.0L, 127),
                               Real48Max(),
                               std::ldexp(0.75L, -128),
                               1e-4000L,
                               -1e-4000L,
                               1e4000L,
                               2.0L - std::ldexp(1.0L, -41),
                               62.5L};
  for (long double value : edges) {
    EXPECT_EQ(EncodeReal48(value), ReferenceEncode(value)) << static_cast<double>(value);
    EXPECT_EQ(EncodeReal48(-value), ReferenceEncode(-value)) << static_cast<double>(value);
  }
}

TEST(Real48Reference, RandomBytesDecodeAsTheRuleSays) {
  std::mt19937_64 random(6);
  for (int i = 0; i < 200000; ++i) {
    Real48Bytes bytes{};
    // The low 48 bits fill the six bytes. About one draw in 256 has a zero exponent byte and must
    // decode to 0 whatever follows.
    std::uint64_t bits = random();
    for (auto& b : bytes) {
      b = static_cast<std::uint8_t>(bits);
      bits >>= 8;
    }
    // Exact comparison works because 40 significant bits fit a long double and no byte pattern
    // decodes to NaN.
    ASSERT_EQ(DecodeReal48(bytes), ReferenceDecode(bytes));
  }
}

}  // namespace
}  // namespace archive
