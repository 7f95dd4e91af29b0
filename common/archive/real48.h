#pragma once
// The 6-byte real of the data files: byte 0 is the exponent biased by 129
// (0 means the value 0); bytes 1..5 hold 39 mantissa bits, least significant
// byte first, with an implied leading 1; the top bit of byte 5 is the sign.
//   value = (-1)^sign * 2^(exp-129) * (1 + mantissa / 2^39)

#include <array>
#include <bit>
#include <cstdint>

namespace archive {

using Real48Bytes = std::array<std::uint8_t, 6>;

long double DecodeReal48(const std::uint8_t* bytes);
inline long double DecodeReal48(const Real48Bytes& bytes) { return DecodeReal48(bytes.data()); }

// Rounds to the nearest representable value, ties to even. Never wraps:
// magnitudes beyond the largest value saturate to it (infinities too), values
// too small for the format become 0 (or the smallest value when nearer to it),
// and NaN is written as 0.
Real48Bytes EncodeReal48(long double value);
void EncodeReal48(long double value, std::uint8_t* out);

// The value units * 2^-fraction_bits for a whole number of at most 40
// significant bits (|units| < 2^40), which the format holds exactly: the
// bytes EncodeReal48 gives that value, found by integer operations alone.
// The exponent must stay within the format (fraction_bits from -87 to 129).
// Inline: the scorers code a real per distinct score, where a call costs
// as much as the work.
inline void EncodeScaledReal48(std::int64_t units, int fraction_bits, std::uint8_t* out) {
  constexpr int kMantissaBits = 39;
  constexpr std::uint64_t kMantissaMask = (std::uint64_t{1} << kMantissaBits) - 1;
  constexpr int kBias = 129;
  std::uint64_t word = 0;  // the six bytes, byte 0 lowest
  if (units != 0) {
    const bool negative = units < 0;
    const std::uint64_t magnitude =
        negative ? 0 - static_cast<std::uint64_t>(units) : static_cast<std::uint64_t>(units);
    // magnitude = 2^top_bit * (1 + the bits below it / 2^top_bit)
    const int top_bit = 63 - std::countl_zero(magnitude);
    const auto exponent_byte = static_cast<std::uint64_t>(top_bit - fraction_bits + kBias) & 0xFF;
    const std::uint64_t mantissa = (magnitude << (kMantissaBits - top_bit)) & kMantissaMask;
    word = exponent_byte | (mantissa << 8) | (std::uint64_t{negative} << 47);
  }
  for (int i = 0; i < 6; ++i) out[i] = static_cast<std::uint8_t>(word >> (8 * i));
}

// Whether value - error and value + error are written as the same six bytes
// (so is everything between them, the rounding being monotonic). Mostly
// answered from the bits of the value alone, without encoding either end.
bool StoredAlikeWithin(long double value, long double error);

// The largest magnitude the format holds: 2^126 * (2 - 2^-39).
long double Real48Max();

}  // namespace archive
