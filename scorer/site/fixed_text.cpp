#include "scorer/site/fixed_text.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>

namespace site {
namespace {

void AppendPrinted(std::string& out, long double value, int decimals) {
  const int n = std::snprintf(nullptr, 0, "%.*Lf", decimals, value);
  if (n <= 0) return;
  const std::size_t at = out.size();
  out.resize(at + static_cast<std::size_t>(n) + 1);
  std::snprintf(out.data() + at, static_cast<std::size_t>(n) + 1, "%.*Lf", decimals, value);
  out.pop_back();
}

// The whole part and the fraction in 64 bits of 2^-64 of a value of the
// x87 extended format (a 64-bit significand with its leading bit, a 15-bit
// exponent), taken from its bits: no rounding, no conversion of the FPU.
// False when the value is neither 0 nor at least 0.5 and below 2^63, or the
// format is another one; its fraction then may not be a 64-bit binary
// fraction.
bool SplitExactly(long double magnitude, std::uint64_t& whole, std::uint64_t& fraction) {
  if constexpr (std::numeric_limits<long double>::digits != 64 || sizeof(long double) < 10) {
    return false;
  } else {
    if (magnitude == 0) {
      whole = fraction = 0;
      return true;
    }
    std::uint64_t significand = 0;
    std::uint16_t exponent = 0;
    unsigned char bytes[sizeof(long double)];
    std::memcpy(bytes, &magnitude, sizeof bytes);
    std::memcpy(&significand, bytes, 8);
    std::memcpy(&exponent, bytes + 8, 2);
    exponent &= 0x7fff;
    // value = significand x 2^(exponent - 16383 - 63); the point lies
    // `point` bits above the lowest bit of the significand.
    const int point = 16383 + 63 - exponent;
    if (point < 1 || point > 64 || (significand >> 63) == 0) return false;
    whole = point == 64 ? 0 : significand >> point;
    fraction = significand << (64 - point);
    return true;
  }
}

}  // namespace

void AppendFixed(std::string& out, long double value, int decimals) {
  std::uint64_t whole = 0, fraction = 0;
  if (decimals < 0 || decimals > kMostFixedDecimals || !SplitExactly(std::fabs(value), whole, fraction)) {
    AppendPrinted(out, value, decimals);
    return;
  }
  static constexpr std::uint64_t kPowers[] = {1, 10, 100, 1000, 10000, 100000, 1000000};
  // fraction x 10^decimals as 64 bits of digits and 64 bits of rest, in
  // halves of 32 bits (10^6 < 2^20, so no partial product overflows).
  const std::uint64_t power = kPowers[decimals];
  const std::uint64_t low = (fraction & 0xffffffffull) * power;
  const std::uint64_t middle = (fraction >> 32) * power + (low >> 32);
  std::uint64_t digits = middle >> 32;
  const std::uint64_t rest = (middle << 32) | (low & 0xffffffffull);
  // Round to nearest, a tie to the even last digit.
  constexpr std::uint64_t kHalf = 1ull << 63;
  if (rest > kHalf || (rest == kHalf && (decimals > 0 ? digits & 1 : whole & 1))) ++digits;
  if (digits == power) {
    digits = 0;
    ++whole;
  }
  char buffer[48];
  char* end = buffer;
  if (std::signbit(value)) *end++ = '-';
  end = std::to_chars(end, buffer + sizeof buffer, whole).ptr;
  if (decimals > 0) {
    *end++ = '.';
    for (int k = decimals - 1; k >= 0; --k) {
      end[k] = static_cast<char>('0' + digits % 10);
      digits /= 10;
    }
    end += decimals;
  }
  out.append(buffer, end);
}

std::string FixedText(long double value, int decimals) {
  std::string out;
  AppendFixed(out, value, decimals);
  return out;
}

}  // namespace site
