#include "scorer/site/fixed_text.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace site {

void AppendFixed(std::string& out, long double value, int decimals) {
  // The whole part must fit 64 bits and the fraction must hold no bit below
  // 2^-64, so that it is an exact 64-bit binary fraction; other values
  // (huge, tiny, not finite) are left to printf.
  const long double magnitude = std::fabs(value);
  if (!(magnitude >= 0.5L && magnitude < 0x1p63L) || decimals < 0 || decimals > kMostFixedDecimals) {
    const int n = std::snprintf(nullptr, 0, "%.*Lf", decimals, value);
    if (n <= 0) return;
    const std::size_t at = out.size();
    out.resize(at + static_cast<std::size_t>(n) + 1);
    std::snprintf(out.data() + at, static_cast<std::size_t>(n) + 1, "%.*Lf", decimals, value);
    out.pop_back();
    return;
  }
  static constexpr unsigned long long kPowers[] = {1, 10, 100, 1000, 10000, 100000, 1000000};
  // Both steps are exact: the whole part by truncation, the fraction times
  // 2^64 an integer below 2^64.
  unsigned long long whole = static_cast<unsigned long long>(magnitude);
  const unsigned long long fraction =
      static_cast<unsigned long long>((magnitude - static_cast<long double>(whole)) * 0x1p64L);
  // fraction x 10^decimals as 64 bits of digits and 64 bits of rest, in
  // halves of 32 bits (10^6 < 2^20, so no partial product overflows).
  const unsigned long long power = kPowers[decimals];
  const unsigned long long low = (fraction & 0xffffffffull) * power;
  const unsigned long long middle = (fraction >> 32) * power + (low >> 32);
  unsigned long long digits = middle >> 32;
  const unsigned long long rest = (middle << 32) | (low & 0xffffffffull);
  constexpr unsigned long long kHalf = 1ull << 63;
  if (rest > kHalf || (rest == kHalf && (decimals > 0 ? digits & 1 : whole & 1))) ++digits;
  if (digits == power) {
    digits = 0;
    ++whole;
  }
  char buffer[48];
  char* end = buffer;
  if (value < 0) *end++ = '-';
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
