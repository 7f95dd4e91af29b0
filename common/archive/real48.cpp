#include "common/archive/real48.h"

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstring>

namespace archive {
namespace {

constexpr int kBias = 129;
constexpr int kMantissaBits = 39;
constexpr std::uint64_t kMantissaMask = (std::uint64_t{1} << kMantissaBits) - 1;

// Every value is handled as sign, binary exponent and a 64-bit significand
// with its leading 1 in the top bit: magnitude = significand / 2^63 * 2^exponent.
// The x87 extended format of long double is exactly that, so on it the parts
// are read and written as bits, with no floating-point operation at all; the
// library's frexp/ldexp, slow in extended precision, serve any other long double.
enum class Kind { kZero, kFinite, kInfinite, kNaN };

struct Parts {
  Kind kind = Kind::kZero;
  bool negative = false;
  int exponent = 0;
  std::uint64_t significand = 0;
};

constexpr bool kX87Extended = LDBL_MANT_DIG == 64 && LDBL_MAX_EXP == 16384 && sizeof(long double) >= 10;
constexpr int kX87Bias = 16383;

Parts Split(long double value) {
  Parts p;
  if constexpr (kX87Extended) {
    unsigned char raw[sizeof(long double)];
    std::memcpy(raw, &value, sizeof value);
    std::memcpy(&p.significand, raw, 8);
    const unsigned top = raw[8] | (unsigned{raw[9]} << 8);
    const unsigned biased = top & 0x7FFF;
    p.negative = (top & 0x8000) != 0;
    if (biased == 0x7FFF) {
      p.kind = (p.significand << 1) == 0 ? Kind::kInfinite : Kind::kNaN;
    } else if (biased == 0) {
      // Zero, or an extended denormal far below the smallest 6-byte real.
      p.kind = Kind::kZero;
    } else {
      p.kind = Kind::kFinite;
      p.exponent = static_cast<int>(biased) - kX87Bias;
    }
  } else {
    p.negative = std::signbit(value);
    if (std::isnan(value)) p.kind = Kind::kNaN;
    else if (value == 0.0L) p.kind = Kind::kZero;
    else if (std::isinf(value)) p.kind = Kind::kInfinite;
    else {
      int e = 0;
      long double fraction = std::frexp(std::fabs(value), &e);  // in [0.5, 1)
      p.kind = Kind::kFinite;
      p.exponent = e - 1;
      p.significand = static_cast<std::uint64_t>(std::ldexp(fraction, 64));
    }
  }
  return p;
}

long double Join(bool negative, int exponent, std::uint64_t significand) {
  if constexpr (kX87Extended) {
    unsigned char raw[sizeof(long double)] = {};
    std::memcpy(raw, &significand, 8);
    const unsigned top = static_cast<unsigned>(exponent + kX87Bias) | (negative ? 0x8000u : 0u);
    raw[8] = static_cast<unsigned char>(top);
    raw[9] = static_cast<unsigned char>(top >> 8);
    long double value;
    std::memcpy(&value, raw, sizeof value);
    return value;
  } else {
    long double magnitude = std::ldexp(static_cast<long double>(significand), exponent - 63);
    return negative ? -magnitude : magnitude;
  }
}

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
  const std::uint64_t significand = (std::uint64_t{1} << 63) | (mantissa << (63 - kMantissaBits));
  return Join((bytes[5] & 0x80) != 0, bytes[0] - kBias, significand);
}

long double Real48Max() { return std::ldexp(2.0L - std::ldexp(1.0L, -kMantissaBits), 255 - kBias); }

void EncodeReal48(long double value, std::uint8_t* out) {
  const Parts p = Split(value);
  if (p.kind == Kind::kZero || p.kind == Kind::kNaN) {
    PutParts(false, 0, 0, out);
    return;
  }
  if (p.kind == Kind::kInfinite) {
    PutParts(p.negative, 255, kMantissaMask, out);
    return;
  }
  int exponent_byte = p.exponent + kBias;
  if (exponent_byte < 0) {
    PutParts(false, 0, 0, out);
    return;
  }
  // 40 significant bits (leading 1 + 39) kept of 64, rounded to nearest with
  // ties to even.
  constexpr int kDropped = 64 - (kMantissaBits + 1);
  constexpr std::uint64_t kHalf = std::uint64_t{1} << (kDropped - 1);
  std::uint64_t significand = p.significand >> kDropped;
  const std::uint64_t rest = p.significand & ((std::uint64_t{1} << kDropped) - 1);
  if (rest > kHalf || (rest == kHalf && (significand & 1) != 0)) ++significand;
  if (significand >> (kMantissaBits + 1)) {  // rounding carried into a new bit
    significand >>= 1;
    ++exponent_byte;
  }
  if (exponent_byte == 0) {
    // From 2^-129 up to the smallest value 2^-128: nearer to it than to zero.
    PutParts(p.negative, 1, 0, out);
    return;
  }
  if (exponent_byte > 255) {
    PutParts(p.negative, 255, kMantissaMask, out);
    return;
  }
  PutParts(p.negative, exponent_byte, significand & kMantissaMask, out);
}

// The 64-bit significand of the value keeps its top 40 bits and rounds on
// the 24 below them. When the error is below 2^20 units of the value's last
// bit and both ends stay on the same side of the rounding midpoint, they
// take the value's own bytes: an end that borrows from or carries into the
// kept bits (or crosses a power of two) lies far from any midpoint and
// rounds back to the same stored value. Otherwise both ends are encoded.
bool StoredAlikeWithin(long double value, long double error) {
  constexpr int kDropped = 64 - (kMantissaBits + 1);
  constexpr std::uint64_t kRest = (std::uint64_t{1} << kDropped) - 1;
  constexpr std::uint64_t kHalf = std::uint64_t{1} << (kDropped - 1);
  const Parts v = Split(value), e = Split(error);
  const bool small_error = e.kind == Kind::kZero || (e.kind == Kind::kFinite && !e.negative);
  if (v.kind == Kind::kFinite && small_error) {
    const int gap = e.kind == Kind::kZero ? 64 : v.exponent - e.exponent;
    if (gap >= 64 - kDropped + 4) {                                            // the error below 2^20 units
      const std::uint64_t units = (gap >= 64 ? 0 : e.significand >> gap) + 1;  // rounded up
      const std::uint64_t rest = v.significand & kRest;
      if (rest + units < kHalf || rest > kHalf + units) return true;
    }
  }
  return EncodeReal48(value - error) == EncodeReal48(value + error);
}

Real48Bytes EncodeReal48(long double value) {
  Real48Bytes bytes{};
  EncodeReal48(value, bytes.data());
  return bytes;
}

}  // namespace archive
