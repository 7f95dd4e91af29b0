#pragma once
// Figures of the congress reports as the old programs printed them: a real as
// Write(x:width:decimals) (never a NaN or an infinity: those print as 0), a
// whole number in a column, a text filled out to its column.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "common/archive/text.h"

namespace scorer::report_figures {

inline long double Finite(long double x) { return std::isfinite(x) ? x : 0.0L; }

inline std::string Fixed(long double x, int width, int decimals) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%*.*Lf", width, decimals, Finite(x));
  return buffer;
}

inline std::string Whole(long long x, int width) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%*lld", width, x);
  return buffer;
}

using archive::PaddedTo;

}  // namespace scorer::report_figures
