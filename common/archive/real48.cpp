#include "common/archive/real48.h"

#include <cmath>

namespace archive {
namespace {

constexpr int kBias = 129;
constexpr int kMantissaBits = 39;
constexpr std::uint64_t kMantissaMask = (std::uint64_t{1} << kMantissaBits) - 1;

void PutParts(bool negative, int exponent_byte, std::uint64_t mantissa, std::uint8_t* out) {
  out[0] = static_cast<std::uint8_t>(exponent_byte);
  for (int i = 0; i < 5; ++i) out[1 + i] = static_cast<std::uint8_t>(mantissa >> (8 * i));
  if (negative) out[5] |= 0x80;
}

}  // namespace

long double DecodeReal48(const std::uint8_t* bytes) {
  if (bytes[0] == 0) return 0.0L;
  std::uint64_t mantissa = 0;
  for (int i = 4; i >= 0; --i) mantissa = (mantissa << 8) | bytes[1 + i];
  mantissa &= kMantissaMask;
  long double fraction = 1.0L + std::ldexp(static_cast<long double>(mantissa), -kMantissaBits);
  long double magnitude = std::ldexp(fraction, bytes[0] - kBias);
  return (bytes[5] & 0x80) ? -magnitude : magnitude;
}

long double Real48Max() {
  return std::ldexp(2.0L - std::ldexp(1.0L, -kMantissaBits), 255 - kBias);
}

void EncodeReal48(long double value, std::uint8_t* out) {
  if (std::isnan(value) || value == 0.0L) {
    PutParts(false, 0, 0, out);
    return;
  }
  bool negative = std::signbit(value);
  long double magnitude = std::fabs(value);
  if (std::isinf(magnitude)) {
    PutParts(negative, 255, kMantissaMask, out);
    return;
  }
  int exponent = 0;
  long double fraction = std::frexp(magnitude, &exponent);  // magnitude = fraction * 2^exponent, fraction in [0.5, 1)
  int exponent_byte = exponent - 1 + kBias;                 // value = 2^(exponent-1) * (2*fraction)
  if (exponent_byte < 0) {
    PutParts(false, 0, 0, out);
    return;
  }
  // 40 significant bits (leading 1 + 39), rounded to nearest with ties to even.
  long double scaled = std::ldexp(fraction, kMantissaBits + 1);  // in [2^39, 2^40)
  long double whole = std::nearbyint(scaled);                    // default rounding mode: ties to even
  auto significand = static_cast<std::uint64_t>(whole);
  if (significand >> (kMantissaBits + 1)) {  // rounding carried into a new bit
    significand >>= 1;
    ++exponent_byte;
  }
  if (exponent_byte == 0) {
    // Below the smallest value 2^-128: nearer to it than to zero rounds up.
    if (magnitude >= std::ldexp(1.0L, -kBias)) PutParts(negative, 1, 0, out);
    else PutParts(false, 0, 0, out);
    return;
  }
  if (exponent_byte > 255) {
    PutParts(negative, 255, kMantissaMask, out);
    return;
  }
  PutParts(negative, exponent_byte, significand & kMantissaMask, out);
}

Real48Bytes EncodeReal48(long double value) {
  Real48Bytes bytes{};
  EncodeReal48(value, bytes.data());
  return bytes;
}

}  // namespace archive
