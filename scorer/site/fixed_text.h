#pragma once
// A real with a fixed number of decimals, exactly as printf's "%.*Lf" writes
// it (round to nearest, a tie to the even digit, "-0.00" for a small negative
// value), without printf's cost: a site of two hundred pages prints some
// hundred thousand figures.

#include <string>

namespace site {

inline constexpr int kMostFixedDecimals = 6;

// decimals 0 .. kMostFixedDecimals.
void AppendFixed(std::string& out, long double value, int decimals);
std::string FixedText(long double value, int decimals);

}  // namespace site
